#pragma once
// The program's own window messages: the one table of every message that
// worker threads, keyboard hooks, popup windows and the pages send or post to
// the main window. All of them are handled on the UI thread by the main
// window. Numbers of the WM_USER + 1001 .. WM_USER + 1050 range that are not
// listed here are not handled by anybody.
//
// "device index" is an index into the finder's device records: 0 the wired
// record, 1 the 2.4 GHz receiver record.
#include <windows.h>

#include <cstddef>

// --- Window system and framework -------------------------------------------

// The tray icon (posted by the window system); lParam: the mouse message.
// Same number as the UI library's tray icon default.
constexpr UINT WM_TrayIcon = WM_USER + 1;
// A popup menu's item click; wParam: item name (wide text) or 0, lParam passed
// on. Same number as the UI library's menu click message.
constexpr UINT WM_MyMenuClick = WM_USER + 3;

// --- Pages, popups and dialogs ---------------------------------------------

// Colour picker, sent: wParam 1, lParam the chosen colour.
constexpr UINT WM_popcolor_ok = WM_USER + 1001;
// Macro step editor closed with OK, sent: wParam insert or edit mode, lParam
// the address of the edited step record (valid while the sender waits).
constexpr UINT WM_macsetclose = WM_USER + 1003;
// Button-assignment panel, posted or sent: wParam 1, lParam 1.
constexpr UINT WM_PopSetValue = WM_USER + 1004;
// Macro recording hook, sent: wParam 0, lParam 15 (scan code of Tab).
constexpr UINT WM_Recording_KeyUp = WM_USER + 1005;
// The main window's device click, sent: wParam 1; lParam 1 reload the device,
// 2 save configuration and macros, 3 refresh the pages without a device read.
constexpr UINT WM_DeviceConfig = WM_USER + 1010;
// Macro step editor cancelled, sent: 0, 0.
constexpr UINT WM_macsetcancel = WM_USER + 1011;
// Settings window, sent: wParam 1 start or show the updater, otherwise query
// for an update first; lParam 0.
constexpr UINT WM_CheckUpdate = WM_USER + 1013;
// Settings window, sent: wParam the address of a language code text such as
// "lan_en" (valid while the sender waits); lParam 0.
constexpr UINT WM_ChangeLanguage = WM_USER + 1015;
// The main window itself at start, posted: 0, 0; hides a "-silent" start.
constexpr UINT WM_SilentStart = WM_USER + 1018;
// No sender in the program: 0, 0; shows the "maxDataWarn" message box.
constexpr UINT WM_MaxDataWarn = WM_USER + 1021;
// Mouse page after import, reset or leaving the page, posted: 1, 0.
constexpr UINT WM_MacroBindingsChanged = WM_USER + 1023;
// Apply one settings group or everything, posted by the mouse pages (one
// sends) and sent by the main window for the settings messages below.
// wParam: settings group (kApplyGroupMask bits, device/DeviceCommands.h) and
// kApplyFullFlag for a full apply; lParam: the profile.
constexpr UINT WM_ApplySettings = WM_USER + 1027;
constexpr WPARAM kApplyGroupMask = 0x7F;
constexpr WPARAM kApplyFullFlag = 0x80;
// No sender in the program besides WM_MacroToDevice: 0, 0; full apply run.
constexpr UINT WM_SyncDevice = WM_USER + 1030;
// Settings window "btn_close", posted: 0, 0.
constexpr UINT WM_SettingClosed = WM_USER + 1032;
// The main window itself, sent: wParam 1 show the mask "tranWnd", 0 hide it.
constexpr UINT WM_ShowMask = WM_USER + 1033;
// A layout-2 message box's close button was clicked, sent to its owner: 0, 0.
constexpr UINT WM_MsgWndClosed = WM_USER + 1034;
// No sender in the program: wParam show (non-zero) or hide (0), lParam the
// progress style when showing.
constexpr UINT WM_ApplyProgress = WM_USER + 1035;
// Settings messages of the mouse page and the settings window: each marks its
// dirty flag and sends WM_ApplySettings with its settings group.
constexpr UINT WM_SavePowerChanged = WM_USER + 1036;      // wParam 0 or the value
constexpr UINT WM_SleepTimeChanged = WM_USER + 1037;      // wParam the sleep time
constexpr UINT WM_SensorOptionsChanged = WM_USER + 1038;  // wParam, lParam 0 or option flags
constexpr UINT WM_LODHeightChanged = WM_USER + 1039;      // wParam the selection
// The main window itself after WM_SettingClosed, posted: 0, 0.
constexpr UINT WM_RefreshConnectState = WM_USER + 1040;
constexpr UINT WM_PDTimeChanged = WM_USER + 1042;         // settings message: the power-down time
// Key-assignment keyboard hook, sent: wParam the scan code (0xE000 or-ed in
// for extended keys), lParam 0.
constexpr UINT WM_RecordKey = WM_USER + 1043;
constexpr UINT WM_MoveWakeChanged = WM_USER + 1044;       // settings message: 0, 0
// The close dialog on its own close, posted: 0, 0.
constexpr UINT WM_CloseWndClosed = WM_USER + 1046;
// The close dialog's OK and the settings window: wParam the close choice and
// lParam -1, or wParam -1 and lParam the remind flag.
constexpr UINT WM_SetCloseConfig = WM_USER + 1047;
// The close dialog's OK after WM_SetCloseConfig: 0, 0.
constexpr UINT WM_CloseConfirmed = WM_USER + 1048;
// Macro page and the main window itself, sent: 0, 0; writes the keys, then as
// WM_SyncDevice.
constexpr UINT WM_MacroToDevice = WM_USER + 1049;

// --- Device layer ----------------------------------------------------------

// From the device event dispatcher: wParam = (button << 8) | value,
// lParam = device index.
constexpr UINT WM_DeviceDpiStage = WM_USER + 1007;      // posted; value = DPI stage, 1-based
constexpr UINT WM_DeviceProfile = WM_USER + 1008;       // posted; value = profile
constexpr UINT WM_DeviceLedMode = WM_USER + 1016;       // sent; value = lighting mode code
constexpr UINT WM_DeviceReportRate = WM_USER + 1017;    // sent; value = report rate 1, 2, 4 or 8
constexpr UINT WM_DeviceDpiValue = WM_USER + 1045;      // posted; wParam 0

// Sent by the input readers on a link change, the status timer and the main
// window itself: wParam 1 = link changed, lParam 1 = reload the device model
// when linked, 0 = status only.
constexpr UINT WM_RefreshDeviceStatus = WM_USER + 1029;
// The answer of the status read that WM_RefreshDeviceStatus asked the device
// exchange worker for (posted by it): wParam the request (changed | reload << 1),
// lParam the status (device/DeviceStatusRead.h, PackDeviceStatus).
constexpr UINT WM_DeviceStatusRead = WM_USER + 1050;

// The bridge listener (posted) and the bridge request (sent): wParam the
// status's Data text as a wide copy owned by the receiver, or 0, and lParam
// the bridge's StatusCode; or the listener's notice that statuses wait. The
// receiver takes the statuses with TakeBridgeStatuses.
constexpr UINT WM_BridgeStatus = WM_USER + 1041;

// --- The table as a whole ----------------------------------------------------

constexpr UINT kAppMessageFirst = WM_USER + 1;
constexpr UINT kAppMessageLast = WM_USER + 1050;

constexpr UINT kAppMessages[] = {
    WM_TrayIcon, WM_MyMenuClick, WM_popcolor_ok, WM_macsetclose, WM_PopSetValue,
    WM_Recording_KeyUp, WM_DeviceDpiStage, WM_DeviceProfile, WM_DeviceConfig, WM_macsetcancel,
    WM_CheckUpdate, WM_ChangeLanguage, WM_DeviceLedMode, WM_DeviceReportRate, WM_SilentStart,
    WM_MaxDataWarn, WM_MacroBindingsChanged, WM_ApplySettings, WM_RefreshDeviceStatus,
    WM_SyncDevice, WM_SettingClosed, WM_ShowMask, WM_MsgWndClosed, WM_ApplyProgress,
    WM_SavePowerChanged, WM_SleepTimeChanged, WM_SensorOptionsChanged, WM_LODHeightChanged,
    WM_RefreshConnectState, WM_BridgeStatus, WM_PDTimeChanged, WM_RecordKey, WM_MoveWakeChanged,
    WM_DeviceDpiValue, WM_CloseWndClosed, WM_SetCloseConfig, WM_CloseConfirmed, WM_MacroToDevice,
    WM_DeviceStatusRead,
};

namespace window_messages_detail {
constexpr bool AllInRange()
{
    for (UINT m : kAppMessages)
        if (m < kAppMessageFirst || m > kAppMessageLast)
            return false;
    return true;
}
constexpr bool AllDistinct()
{
    constexpr size_t n = sizeof kAppMessages / sizeof kAppMessages[0];
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j)
            if (kAppMessages[i] == kAppMessages[j])
                return false;
    return true;
}
}  // namespace window_messages_detail

static_assert(window_messages_detail::AllInRange(), "a window message lies outside the program's range");
static_assert(window_messages_detail::AllDistinct(), "two window messages share a number");
