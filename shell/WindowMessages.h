#pragma once
// Window messages of the application's own windows.
#include <windows.h>

// A layout-2 message box's close button was clicked (sent to its owner, 0, 0).
constexpr UINT WM_MsgWndClosed = WM_USER + 1034;
