#pragma once
// Custom messages of the main window that the device layer sends or posts.
// The main window's full table (WM_USER + 1001 to WM_USER + 1049) lives with
// the main window; the numbers here must stay the same as there.
#include <windows.h>

// wParam: the status's Data text as a wide copy owned by the receiver
// (TakeBridgeStatusText), or 0; lParam: the bridge's StatusCode.
constexpr UINT WM_BridgeStatus = WM_USER + 1041;

// From the device event dispatcher: wParam = (button << 8) | value,
// lParam = device index.
constexpr UINT WM_DeviceDpiStage = WM_USER + 1007;      // posted; value = DPI stage, 1-based
constexpr UINT WM_DeviceProfile = WM_USER + 1008;       // posted; value = profile
constexpr UINT WM_DeviceLedMode = WM_USER + 1016;       // sent; value = lighting mode code
constexpr UINT WM_DeviceReportRate = WM_USER + 1017;    // sent; value = report rate 1, 2, 4 or 8
constexpr UINT WM_DeviceDpiValue = WM_USER + 1045;      // posted; wParam 0

// Sent by the input readers on a link change: wParam 1 = changed,
// lParam 1 = reload the device model when linked, 0 = status only.
constexpr UINT WM_RefreshDeviceStatus = WM_USER + 1029;
