#pragma once
// What the main window takes from the messages the device and the pages send:
// the stage, profile and report-rate values of a device report, and whether a
// device message concerns the page. No window needed.
#include <windows.h>

#include <optional>

// The 0-based DPI stage of WM_DeviceDpiStage (stage 1..8 in the low byte);
// nothing for a stage outside the eight slots.
std::optional<int> DeviceDpiStage(WPARAM wParam);

// The profile of WM_DeviceProfile (low byte); a value above 2 counts as 0.
int DeviceProfile(WPARAM wParam);

// The button of a device message (the high byte).
inline int DeviceMessageButton(WPARAM wParam)
{
    return static_cast<int>((wParam >> 8) & 0xFF);
}

// The report-rate option of a rate bit: 1 -> 3, 2 -> 2, 4 -> 1, 8 -> 0;
// nothing for any other bit.
std::optional<int> ReportRateOptionForBit(int bit);

// A device message changes the page when it comes from the active record and
// that record is a mouse, or through the bridge.
inline bool DeviceMessageShowsOnPage(int device, int activeDevice, int deviceType, bool bridgeConnected)
{
    return (device == activeDevice && deviceType == 1) || bridgeConnected;
}
