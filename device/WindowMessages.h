#pragma once
// Custom messages of the main window that the device layer sends or posts.
// The main window's full table (WM_USER + 1001 to WM_USER + 1049) lives with
// the main window; the numbers here must stay the same as there.
#include <windows.h>

// wParam: the status's Data text as a wide copy owned by the receiver
// (TakeBridgeStatusText), or 0; lParam: the bridge's StatusCode.
constexpr UINT WM_BridgeStatus = WM_USER + 1041;
