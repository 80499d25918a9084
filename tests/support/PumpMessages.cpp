/*
 * Hands the condition and the bound, as a millisecond count, to the UI driver's pump.
 */
#include "support/PumpMessages.h"

#include "ui/UITestDriver.h"

bool PumpMessagesUntil(const std::function<bool()>& condition, std::chrono::milliseconds bound)
{
    return DuiLib::UITestDriver::PumpUntil(condition, static_cast<DWORD>(bound.count()));
}
