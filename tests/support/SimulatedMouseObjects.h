#pragma once
// The simulated mouse's object store: how a command and its argument name an
// object, and which objects are read-only or kept per profile.
#include "device/HidTransport.h"

#include <cstdint>

namespace simulated_mouse {

constexpr uint16_t Key(uint8_t command, uint8_t argument)
{
    return static_cast<uint16_t>(command << 8 | argument);
}

constexpr int kReportSize = kCommandReportSize;
constexpr int kHeaderSize = kCommandReportSize - kCommandDataMax;  // ID, command header, length

inline bool IsReadOnly(uint8_t command, uint8_t argument)
{
    return command == 1 || (command == 2 && argument == 7);
}

inline bool IsPerProfile(uint8_t command)
{
    return command >= 3 && command <= 9;
}

}  // namespace simulated_mouse
