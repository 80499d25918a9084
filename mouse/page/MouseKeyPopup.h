#pragma once
// The button-assignment panel of the button page: the user picks a mouse,
// short-cut, media, DPI, profile or lighting function, a user macro, or
// records a keyboard key for the clicked button. The panel's controls live in
// the main window; the mouse page hands it their notifications and
// "WM_RecordKey". A choice is written into the button's binding of the
// current key map and told to the main window with WM_PopSetValue.
#include "mouse/MouseConfig.h"
#include "ui/UIlib.h"

#include <windows.h>

#include <cstdint>

class MacroStore;
class MacroRecord;

// The window the key recorder's hook reports to (the main window).
extern HWND g_RecordKeyHookHwnd;
// The window's answer to WM_RecordKey: the recorder took the key, or it has
// stopped and the key goes on to the system.
constexpr LRESULT kRecordKeyTaken = 1;
constexpr LRESULT kRecordKeyPassed = 0;
// The key recorder's WH_KEYBOARD_LL procedure: reports every key event to
// g_RecordKeyHookHwnd as WM_RecordKey and swallows it when the window took it.
LRESULT CALLBACK RecordKeyHookProc(int code, WPARAM wParam, LPARAM lParam);
// The scan code the recorder reports for one keyboard event: 0xE000 plus the
// low byte for an extended key, except a system key press with the scan code
// 0x21D, which is reported as it is.
uint32_t RecordedScanCode(DWORD scanCode, DWORD flags, WPARAM message);

// How the key recorder installs and removes its system-wide hook; tests put
// a stand-in here so that no key of the session is swallowed.
struct KeyHookPlatform {
    HHOOK (*install)() = nullptr;
    void (*remove)(HHOOK hook) = nullptr;
};
extern KeyHookPlatform g_KeyHookPlatform;

class MouseKeyPopup {
public:
    // Tabs of the option group "PopMouseKey", in order.
    enum Tab { kTabMouse, kTabShortCut, kTabMacro, kTabMedia, kTabDpi, kTabMode, kTabLed, kTabCount };

    MouseKeyPopup() = default;
    ~MouseKeyPopup();
    MouseKeyPopup(const MouseKeyPopup&) = delete;
    MouseKeyPopup& operator=(const MouseKeyPopup&) = delete;

    // Fills the panel from the button's binding in the current key map.
    void OpenKeyPopup(CControlUI* button, MouseConfig* config, MacroStore* store, CPaintManagerUI* pm, HWND mainWnd,
                      const CDuiString& tip, const CDuiString& onlyOneKey, const CDuiString& ok,
                      const CDuiString& cancel, int warnArmed = 0);
    // Every notification of the panel's controls, and "WM_RecordKey".
    void KeyPopupNotify(TNotifyUI& msg);
    // Removes the key recorder's hook, when installed, and unchecks
    // "SetRecordKey" without a notification.
    void StopRecording();
    bool Recording() const { return m_keyHook != nullptr; }

    int m_openGroup = -1;
    int m_openMacro = -1;
    CTabLayoutUI* m_tabs = nullptr;
    bool m_ready = false;
    CPaintManagerUI* m_pm = nullptr;
    int m_openCode = 0;
    HHOOK m_keyHook = nullptr;
    int m_recordedUsage = 0;
    int m_recordedScanCode = 0;
    CDuiString m_recordedKeyName;
    MacroStore* m_store = nullptr;
    MouseConfig* m_config = nullptr;
    CControlUI* m_button = nullptr;
    HWND m_mainWnd = nullptr;
    CDuiString m_textTip, m_textOnlyOneKey, m_textOk, m_textCancel;
    // The notice of a macro the mouse cannot hold (the page sets it).
    CDuiString m_textSharedMacroSlot;
    int m_warnArmed = 0;

private:
    using Handler = void (MouseKeyPopup::*)(TNotifyUI& msg);
    struct Route {
        const wchar_t* type;
        Handler handler;
    };
    static const Route kRoutes[];

    void OnKeyPopupClick(TNotifyUI& msg);
    void OnRecordKey(TNotifyUI& msg);
    void OnItemClick(TNotifyUI& msg);
    void OnItemSelect(TNotifyUI& msg);
    void OnSelectChanged(TNotifyUI& msg);
    void OnDropDown(TNotifyUI& msg);
    void OnNothing(TNotifyUI&) {}

    std::wstring ButtonKey() const;
    KeyBinding* FindBinding();
    MacroRecord* FindMacro(const std::wstring& groupGuid, const std::wstring& macroGuid);
    void SelectTabForCode(int code);
    void SelectListForCode(int code, const std::wstring& groupGuid, const std::wstring& macroGuid);
    void ReselectForCode(int code);
    // Unselects every function list but the one of `code`.
    void ClearOtherFunctionLists(int code);
    CListUI* ListForTab(int tab) const;
    void ClearMacroSelection();
    void FillGroupList();
    void FillMacroList(int group);
    bool ApplySelection();
    bool ApplyRecordedKey();
    // Writes a binding unless it would take away the last left click; the
    // macros' use counters follow.
    bool WriteBinding(int code, const std::wstring& text, const std::wstring& groupGuid,
                      const std::wstring& macroGuid);
    // The last-left-click guard with its revert and its notice.
    bool GuardAllows(int newCode);
    // Refuses, with its revert and its notice, a binding that would leave a
    // button's macro without its macro slot on the device.
    bool MacroSlotAllows(KeyBinding& binding, int newCode);
    void Revert();
    void StartRecording();
    void ShowRecordedName();
    void StartOnScreenKeyboard();
    void PostResult();

    bool m_reverting = false;
};
