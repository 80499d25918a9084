#pragma once
// Window messages of the application's own windows.
#include <windows.h>

// A layout-2 message box's close button was clicked (sent to its owner, 0, 0).
constexpr UINT WM_MsgWndClosed = WM_USER + 1034;

// The settings window, the close dialog and the version window report to the
// main window with these (parameters at each sender).
constexpr UINT WM_CheckUpdate = WM_USER + 1013;
constexpr UINT WM_ChangeLanguage = WM_USER + 1015;
constexpr UINT WM_SettingClosed = WM_USER + 1032;
constexpr UINT WM_SavePowerChanged = WM_USER + 1036;
constexpr UINT WM_SleepTimeChanged = WM_USER + 1037;
constexpr UINT WM_SensorOptionsChanged = WM_USER + 1038;
constexpr UINT WM_LODHeightChanged = WM_USER + 1039;
constexpr UINT WM_PDTimeChanged = WM_USER + 1042;
constexpr UINT WM_CloseWndClosed = WM_USER + 1046;
constexpr UINT WM_SetCloseConfig = WM_USER + 1047;
constexpr UINT WM_CloseConfirmed = WM_USER + 1048;
