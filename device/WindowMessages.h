#pragma once
// Custom window messages of the main window (WM_USER + 1001 .. 1049), one
// constant per message.
#include <windows.h>

// Sent or posted by the device event dispatcher: wParam = (button << 8) | value,
// lParam = device index.
constexpr UINT WM_DeviceDpiStage = WM_USER + 1007;      // posted; value = DPI stage, 1-based
constexpr UINT WM_DeviceProfile = WM_USER + 1008;       // posted; value = profile
constexpr UINT WM_DeviceLedMode = WM_USER + 1016;       // sent; value = lighting mode code
constexpr UINT WM_DeviceReportRate = WM_USER + 1017;    // sent; value = report rate 1, 2, 4 or 8
// Sent by the input readers on a link change: wParam 1 = changed,
// lParam 1 = reload the device model when linked, 0 = status only.
constexpr UINT WM_RefreshDeviceStatus = WM_USER + 1029;
constexpr UINT WM_DeviceDpiValue = WM_USER + 1045;      // posted; wParam 0, lParam = device index
