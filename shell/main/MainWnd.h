#pragma once
// CQENMainWnd: the application's one main window and the owner of everything
// that lives as long as the application: the home layout, the pages, the
// device finder and its records, the device event queue, the tray icon and
// the popups it opens.
//
// The class is split over files by concern:
//   MainWnd.cpp             object, creation, "windowinit", key and lighting maps, end
//   MainWndMessages.cpp     the custom-message table and its small handlers
//   MainWndTray.cpp         tray icon, tray menu, silent start
//   MainWndDevice.cpp       active device, device changes, readers, status read
//   MainWndConnection.cpp   connection display, message boxes, bridge status
//   MainWndBridge.cpp       the bridge process and its registration
//   MainWndPages.cpp        every call the main window makes into the pages
//   MainWndPageMessages.cpp the custom messages that concern the pages
//   MainWndNavigation.cpp   notifications, the page router's caller, clicks, caption hit test
//   MainWndSkin.cpp         the skin change at run time
//   MainWndSystem.cpp       the window system's messages (keys, mouse, activation, close)
//   MainWndBridgeReplies.cpp input reports and read answers from the bridge
//   MainWndExit.cpp         exit, hiding and the updater
//   MainWndDialogs.cpp      the settings window, the close dialog, the version window
// Decisions that need no window are in ConnectionRules.h.
#include "device/BridgeLink.h"
#include "device/BridgeReplies.h"
#include "device/DeviceStatusRead.h"
#include "device/FindDev.h"
#include "device/InputEvents.h"
#include "macro/page/MacroPage.h"
#include "mouse/page/MousePage.h"
#include "shell/ExtraFonts.h"
#include "shell/LayoutJson.h"
#include "shell/MsgWnd.h"
#include "shell/PopPush.h"
#include "shell/ShellEnv.h"
#include "shell/ShellLanguage.h"

#include "ui/UIlib.h"

#include <atomic>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <string>

class CCloseWnd;

class CQENMainWnd : public WindowImplBase, public InputEventHost, public LanguageHost {
public:
    explicit CQENMainWnd(std::wstring cmdLine = {});
    ~CQENMainWnd() override;

    // --- Window object (MainWnd.cpp) ------------------------------------------
    LPCTSTR WindowClassName() const override;
    CDuiString LayoutFile() override { return L"MainWnd.xml"; }
    void OnCreated() override;
    void Notify(TNotifyUI& msg) override;
    CControlUI* CreateControl(LPCTSTR pstrClass) override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;
    // Drags the window by a static area of its caption (MainWndNavigation.cpp).
    LRESULT OnNcHitTest(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;
    // Messages taken from the queue: pointer-carrying messages are dropped there.
    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;
    LPCTSTR QueryControlText(LPCTSTR lpstrId, LPCTSTR lpstrType) override;

    // Rebuilds m_keyMap and m_ledMap from folder + "/Config/DeviceFeature.ini".
    void LoadKeyLedMaps(const std::wstring& deviceFolder) override;
    bool LookupKeyMap(int32_t key, int32_t* button) override;
    // Smallest lighting mode whose code is `code`; 0 when none.
    int LedModeForCode(int code);
    // "windowinit" has run.
    bool WindowInitRun() const { return m_windowInitDone; }
    // "windowinit" and the steps that follow the first paint have run.
    bool WindowInitDone() const { return m_windowInitDone && m_afterPaintStep >= kAfterPaintSteps; }
    // Timer 2 polls the device status.
    bool StatusTimerArmed() { return MouseTimerArmed(); }
    // Status reads or a device load wait for the exchange worker's answer.
    bool DeviceAnswersPending() { return m_statusReadsAsked > 0 || MouseDeviceLoading(); }

    // --- Device events (InputEventHost) -----------------------------------------
    HWND EventWindow() override { return m_hWnd; }
    FindDev& DeviceFinder() override { return m_findDev; }
    ReaderBindings CurrentBindings() override;
    void ReaderEnded(int32_t deviceIndex) override;

    // --- Language (LanguageHost, MainWnd.cpp) --------------------------------------
    void RecreateTrayIcon(const std::wstring& tip) override;
    void HandTextsToPages(int languageIndex, const LanguageFile& texts) override;
    // A text of the [Mouse] list of the current language ("" when missing).
    std::wstring MouseText(const wchar_t* id) const;
    // A text of the shell's own list ([OthersUI]); empty when it has none.
    std::wstring OthersText(const wchar_t* id) const;
    // Writes a value of res\Set.ini; a write that fails is told to the user.
    void WriteSetting(const wchar_t* section, const wchar_t* key, int value);

    // --- Active device and connection (MainWndDevice.cpp, MainWndConnection.cpp) -------
    void WatchDeviceChanges();
    void InitDeviceDiscovery();
    void SelectActiveDevice(bool quiet);
    void SelectDevice(int index, const CDuiString& kind);
    void OnDeviceClick(const CDuiString& kind, const CDuiString& folder, const CDuiString& name);
    void StartReaderThreads();
    void RefreshConnectState(int apply);
    void OnBridgeConnected();
    void ShowReportRateOptions(bool show);
    // Input reports and read answers that came through the bridge (0x5xx, 0x6xx).
    void OnBridgeInputReport(const std::wstring& data);
    // One status of the bridge: its StatusCode and Data text.
    void HandleBridgeStatus(LPARAM code, const std::wstring& data);
    void OnBridgeReadReply(const std::wstring& data, int command);
    bool RecordOpen(int index) const;
    int RecordType(int index) const;

    // --- Exit and hiding (MainWndExit.cpp) ----------------------------------------------
    // Saves, removes the tray icon and the fonts, stops our bridge and ends the program.
    void ExitApp();
    // Saves and hides the window to the notification area.
    void HideToTray();
    // --- Navigation (nav: MainWndNavigation.cpp) ---
    static constexpr int kMouseDevType = 1;
    // 1 while a notification is handled; "btn_Mac" sets 0 until the next one.
    int m_curDevType = 0;
    // The gear index of a DPI slot 0..7 in the current profile (0 outside).
    int GetCurrentDpiGear(int slot);
    // --- Exit, hiding and the updater (nav) ---
    // How long exit and hiding wait for a running apply run to end.
    static constexpr DWORD kApplyWaitBoundMs = 10000;
    // The same at the end of the session, within the time the system waits
    // for a program's answer.
    static constexpr DWORD kSessionEndWaitMs = 4000;
    bool m_exiting = false;

    // --- Dialogs (MainWndDialogs.cpp) ----------------------------------------------------
    void OpenSettingWindow();   // "btn_set"
    void OnCloseButtonClick();  // "btn_close": hide, exit or ask, per the close choice
    void OpenVersionWindow();   // "modal_popwnd_btn"
    // The settings window goes (the device went); the control texts come back here.
    void CloseSettingWindow();
    CCloseWnd* m_closeWnd = nullptr;  // the open close dialog; cleared when it ends
    HWND m_settingWnd = nullptr;      // the open settings window

    // --- Bridge process (MainWndBridge.cpp) ------------------------------------------
    void StartBridgeProcess();
    // Takes the worker's bridge start (waits for it): its process handle and trust.
    void AdoptBridgeProcess();
    void StartBridgeRegistration();

    // --- Connection state --------------------------------------------------------------
    int m_deviceOnline = 0;
    int m_curDevIndex = 0;
    int m_linkType = 2;          // 1 wired (record 0), 2 receiver (record 1)
    int m_lastLinkState = 0;     // g_UsbLinkState after the last status read
    RECT m_windowRect = {0, 0, 0, 0};
    int m_centeredOnce = 0;

    // --- Bridge ---------------------------------------------------------------------------
    int m_bleLibRegistered = 0;
    int m_bridgeRegStarted = 0;
    int m_bridgeJustConnected = 0;
    HANDLE m_bridgeProcess = nullptr;  // the bridge we started, kept while it runs
    std::future<StartedProcess> m_bridgeStart;  // the stop and start, on a worker while the window is made
    BridgeLinkSettings m_bridgeLink;   // where the bridge listens

    // --- Start-up, settings and close choice -----------------------------------------------
    std::wstring m_cmdLine;
    int m_hidden = 0;            // hidden by the silent start or to the notification area
    std::wstring m_setIniPath;   // program folder + "res\Set.ini"
    int m_closeOption = 0;
    int m_remind = 1;

    // --- Skin ---------------------------------------------------------------------------------
    std::wstring m_curDir;
    std::wstring m_featureIniPath;
    std::wstring m_preResPath1, m_preResPath2;
    int m_skinChanged = 0;

    // --- Pages and navigation ---------------------------------------------------------------
    LayoutLoader m_homeLayout;
    std::wstring m_curFolder = L"NULL";
    std::wstring m_navName = L"NULL";
    int m_applyProgressMode = 0;
    // The pages. The macro page comes first: the mouse page holds its store
    // and is destroyed before it.
    MacroPage m_macroPage;
    MousePage m_mousePage;

    // --- Popups: known by handle or cleared when they end --------------------------------------
    CMsgWnd* m_msgWnd = nullptr;     // the kept message box; cleared by the box when it ends
    HWND m_trayMenu = nullptr;       // the open tray menu's window
    CPopPush* m_popPush = nullptr;   // the DPI notice; made after the first paint or when first needed
    DpiToastInfo m_dpiToast;

    // --- Language and fonts -------------------------------------------------------------------
    ShellLanguage m_language;
    ExtraFonts m_fonts;
    std::future<void> m_fontsInstalled;  // installed on a worker while the window is made
    CTrayIcon m_trayIcon;

    // --- Devices ----------------------------------------------------------------------------------
    FindDev m_findDev;
    // The device table, read from its archive and its devices opened while
    // the window is being made.
    std::future<std::optional<std::vector<DeviceRecord>>> m_deviceTableRead;
    bool m_devicesAdopted = false;       // InitDeviceDiscovery has taken them
    bool m_devicesChangedEarly = false;  // a device came or went before that

    // --- Timer ids --------------------------------------------------------------------------------
    static constexpr UINT_PTR kStatusTimer = 2;
    // Ticks once the window has painted (a timer comes after every paint):
    // the start-up steps nothing on the first screen waits for.
    static constexpr UINT_PTR kAfterPaintTimer = 3;
    static constexpr UINT kStatusTimerMs = 20000;
    static constexpr UINT kTrayIconResource = 107;

protected:
    void OnFinalMessage(HWND hWnd) override;
    // The program's icon, carried by the window class from the creation on.
    UINT GetClassIconResource() const override { return kTrayIconResource; }

private:
    // --- Start-up (MainWnd.cpp) ----------------------------------------------------------------
    void OnWindowInit();
    void ReadSkinFolders();
    void ReadCloseChoice();
    void ApplyAutoStart();
    void StopWorkers();
    // --- After the first paint (MainWnd.cpp) ------------------------------------------------------
    void RunAfterPaintStep();
    void InitializeCom();
    void ShowPendingBox();
    void MakeDpiNotice();
    CPopPush* PopPush();  // the DPI notice, made when missing
    // Boxes asked for before the first paint wait for it; a later one replaces
    // an earlier one that was never shown.
    void HoldBox(std::function<void()> show);
    bool HasHeldBox() const { return m_msgWnd != nullptr || m_pendingBox != nullptr; }
    void ShowBridgeUnavailableBox();

    // --- Custom messages (MainWndMessages.cpp) --------------------------------------------------
    using MessageHandlerFn = LRESULT (CQENMainWnd::*)(WPARAM wParam, LPARAM lParam, bool& handled);
    struct MessageRoute {
        UINT message;
        MessageHandlerFn handler;
    };
    static const MessageRoute kMessageRoutes[];
    LRESULT OnChangeLanguage(WPARAM wParam, LPARAM lParam, bool& handled);
    LRESULT OnSilentStart(WPARAM wParam, LPARAM lParam, bool& handled);
    bool SilentStartAgreed() const;  // started with -silent, and the settings open and hide
    LRESULT OnShowMask(WPARAM wParam, LPARAM lParam, bool& handled);
    LRESULT OnMsgWndClosed(WPARAM wParam, LPARAM lParam, bool& handled);
    LRESULT OnMaxDataWarn(WPARAM wParam, LPARAM lParam, bool& handled);
    LRESULT OnApplyProgress(WPARAM wParam, LPARAM lParam, bool& handled);
    LRESULT OnRefreshConnectStateMsg(WPARAM wParam, LPARAM lParam, bool& handled);
    LRESULT OnRefreshDeviceStatus(WPARAM wParam, LPARAM lParam, bool& handled);
    LRESULT OnDeviceStatusRead(WPARAM wParam, LPARAM lParam, bool& handled);
    LRESULT OnBridgeStatus(WPARAM wParam, LPARAM lParam, bool& handled);
    LRESULT OnDeviceChange(WPARAM wParam, LPARAM lParam, bool& handled);
    LRESULT OnStatusTimer(WPARAM wParam, LPARAM lParam, bool& handled);
    LRESULT OnTrayIcon(WPARAM wParam, LPARAM lParam, bool& handled);
    LRESULT OnMyMenuClick(WPARAM wParam, LPARAM lParam, bool& handled);
    // --- Exit, hiding and the updater (nav: MainWndExit.cpp) ---
    LRESULT OnCheckUpdate(WPARAM wParam, LPARAM lParam, bool& handled);
    // Waits (at most boundMs) for the apply runs, then saves the configuration.
    void SaveConfigWhenIdle(DWORD boundMs);
    LRESULT OnQueryEndSessionMsg(WPARAM wParam, LPARAM lParam, bool& handled);
    LRESULT OnEndSessionMsg(WPARAM wParam, LPARAM lParam, bool& handled);
    void FinishForSessionEnd();
    // --- Dialogs (MainWndDialogs.cpp) ---
    LRESULT OnSettingClosed(WPARAM wParam, LPARAM lParam, bool& handled);
    LRESULT OnSetCloseConfig(WPARAM wParam, LPARAM lParam, bool& handled);
    LRESULT OnCloseConfirmed(WPARAM wParam, LPARAM lParam, bool& handled);
    LRESULT OnCloseWndClosed(WPARAM wParam, LPARAM lParam, bool& handled);
    void SetSettingMaskVisible(bool visible);
    // --- Notifications and clicks (nav: MainWndNavigation.cpp, MainWndSkin.cpp) ---
    // Every notification but "windowinit"; false when the window base must not see it.
    bool OnNotification(TNotifyUI& msg);
    using ClickHandlerFn = void (CQENMainWnd::*)();
    struct ClickRoute {
        const wchar_t* name;
        ClickHandlerFn handler;
    };
    static const ClickRoute kClickRoutes[];
    void OnChangeSkinClick();
    void OnMinimiseClick();
    void OnDeviceButtonClick();
    void OnMacroTabClick();
    void OnMouseTabClick();
    void TakeActiveWriteHandle();
    void RecreateDpiNotice();
    void ShowBridgeLimits();
    void SetControlVisible(const wchar_t* name, bool visible);
    // --- Window-system messages (nav: MainWndSystem.cpp) ---
    LRESULT OnMoveMsg(WPARAM wParam, LPARAM lParam, bool& handled);
    LRESULT OnActivateMsg(WPARAM wParam, LPARAM lParam, bool& handled);
    LRESULT OnCloseMsg(WPARAM wParam, LPARAM lParam, bool& handled);
    LRESULT OnMouseActivateMsg(WPARAM wParam, LPARAM lParam, bool& handled);
    LRESULT OnInputLangChangeMsg(WPARAM wParam, LPARAM lParam, bool& handled);
    LRESULT OnKeyMsg(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
    LRESULT OnKeyDownMsg(WPARAM wParam, LPARAM lParam, bool& handled);
    LRESULT OnKeyUpMsg(WPARAM wParam, LPARAM lParam, bool& handled);
    LRESULT OnSysKeyDownMsg(WPARAM wParam, LPARAM lParam, bool& handled);
    LRESULT OnSysKeyUpMsg(WPARAM wParam, LPARAM lParam, bool& handled);
    LRESULT OnSysCommandMsg(WPARAM wParam, LPARAM lParam, bool& handled);
    LRESULT OnMouseMoveMsg(WPARAM wParam, LPARAM lParam, bool& handled);
    LRESULT OnLButtonDownMsg(WPARAM wParam, LPARAM lParam, bool& handled);
    LRESULT OnLButtonUpMsg(WPARAM wParam, LPARAM lParam, bool& handled);
    LRESULT OnRButtonUpMsg(WPARAM wParam, LPARAM lParam, bool& handled);
    LRESULT OnMouseWheelMsg(WPARAM wParam, LPARAM lParam, bool& handled);
    void OnAssignmentPanelPress(CControlUI* control, POINT point);
    bool PressUnderProgress(CControlUI* control, WPARAM wParam, LPARAM lParam);
    bool ControlSelected(const wchar_t* name);
    bool PointInControl(const wchar_t* name, POINT point);
    // --- Bridge replies (nav: MainWndBridgeReplies.cpp) ---
    void OnBridgeStatusAnswer(const BridgeStatusAnswer& status);

    // --- Page messages (MainWndPageMessages.cpp) ------------------------------------------------
    LRESULT OnApplySettings(WPARAM wParam, LPARAM lParam, bool& handled);
    LRESULT OnSettingChanged(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
    // The rows of the settings messages (the power, sleep, sensor, lift-off,
    // power-down and motion wake-up changes).
    template <UINT Message>
    LRESULT OnSettingMessage(WPARAM wParam, LPARAM lParam, bool& handled)
    {
        return OnSettingChanged(Message, wParam, lParam, handled);
    }
    LRESULT OnDeviceConfig(WPARAM wParam, LPARAM lParam, bool& handled);
    LRESULT OnDeviceDpiStage(WPARAM wParam, LPARAM lParam, bool& handled);
    LRESULT OnDeviceDpiValue(WPARAM wParam, LPARAM lParam, bool& handled);
    LRESULT OnDeviceProfile(WPARAM wParam, LPARAM lParam, bool& handled);
    LRESULT OnDeviceLedMode(WPARAM wParam, LPARAM lParam, bool& handled);
    LRESULT OnDeviceReportRate(WPARAM wParam, LPARAM lParam, bool& handled);
    LRESULT OnPopSetValue(WPARAM wParam, LPARAM lParam, bool& handled);
    LRESULT OnRecordKey(WPARAM wParam, LPARAM lParam, bool& handled);
    LRESULT OnStepEditorClosed(WPARAM wParam, LPARAM lParam, bool& handled);
    LRESULT OnStepEditorCancelled(WPARAM wParam, LPARAM lParam, bool& handled);
    LRESULT OnRecordingTab(WPARAM wParam, LPARAM lParam, bool& handled);
    LRESULT OnMacroToDevice(WPARAM wParam, LPARAM lParam, bool& handled);
    LRESULT OnSyncDevice(WPARAM wParam, LPARAM lParam, bool& handled);
    // The DPI notice for a change made on the device (when the user wants it).
    void ShowDpiNotice(int device, int level, int gear);
    // The record is open, or the bridge holds the device.
    bool DeviceLinked(int device);
    // The control texts are asked of this window again.
    void ReloadControlTexts();

    // --- Tray (MainWndTray.cpp) -------------------------------------------------------------------
    void OpenTrayMenu();
    void CloseTrayMenu();
    void RestoreFromTray(bool quiet, bool raise);

    // --- Connection display (MainWndConnection.cpp) -----------------------------------------------
    void ShowOfflineState();
    void ShowOnlineState(int apply);
    void ShowConnectionImage();
    void ShowMousePageIfCurrent();
    void ShowConnectionBox();
    void CreateConnectionBox(int kind, RECT around);
    void CloseHeldBox(bool onlyWhenVisible);
    // Title and message of a kept box, by its kind, in the current language.
    void FillConnectionBox(CMsgWnd& box);
    void ShowBattery(int level, int lowThreshold);
    void SetStatusTimer(bool armed);
    void OnStatusRead(const DeviceStatus& status, int reload);

    // --- Pages (MainWndPages.cpp): every call into the mouse and macro pages ------------------
    // Notifications the main window builds go to the page that takes them.
    void RouteNotifyToPage(TNotifyUI& msg);
    // The popups of a device page (the step editor, the settings window) close
    // when the device goes.
    void ClosePopupsOfDevice();
    void MouseOnOffline();    void PagesInit();
    void PagesPreloadFiles();  // start-up: the pages' files parsed on workers
    void PagesSetSkinRoot(const std::wstring& resPath);
    void MouseSetAdoptDeviceProfile();
    bool MouseAdoptDeviceProfile();
    bool MouseTryClaimBusy();
    void MouseReleaseBusy();
    bool MouseBusy();
    bool MouseDeviceLoading();  // the page waits for the status of its device load
    void MouseSelectDevice(const std::wstring& folder, const std::wstring& name);
    std::wstring MouseDeviceFolder();
    void MouseApplyPositionLayouts(const std::wstring& folder);
    void MouseSetSkipStatusRead();
    void MouseOnChipRead(int chip);
    void MouseRefreshDpiPage();
    int MouseDpiGearCount();
    bool MouseOnlyOnePage();
    void MouseResolveAndRefreshKeys();
    void MouseRefreshSelectedKey();
    void MouseSetMacroValuesEnabled(bool enabled);
    void MouseReselectDpiOption();
    int MouseReportRateOption();
    void MouseStartFullApply();
    bool MouseTimerArmed();
    void SetMouseTimerArmed(bool armed);
    void MouseReloadDevice();
    void MouseSaveConfig();
    void MouseDismissWriteFailure();
    void MouseOpenOnlyOnePage();
    // The key recorder of the button page stops (deactivation, minimise, hide, close).
    void MouseStopKeyRecording();
    // ... and when the assignment panel is no longer shown, however it went.
    void MouseStopKeyRecordingWithoutPanel();
    // The device answered a status read: changes that did not reach it go now.
    void MouseRetryUnwrittenChanges();
    // Waits (pumping) at most boundMs for a running apply and its queued one; true when idle.
    bool MouseWaitForApplyIdle(DWORD boundMs);
    // Both pages take the layouts of the skin folder resPath (run-time skin change).
    void PagesReloadSkin(const std::wstring& resPath);
    void MacroStopRecording();
    void MacroForceStopRecording();
    // --- Dialogs ---
    int MouseChip();                  // the sensor chip of the mouse page's configuration
    bool MouseProfileChangePending();

    // The macro tab's rules of the window-system messages (the decisions are
    // the macro page's own).
    bool MacroOnMainLeftButtonDown(CControlUI* control, POINT pt);  // true: send the bindings
    bool MacroOnMainLeftButtonUp(CControlUI* control);  // true: swallowed (recording notice)
    void MacroOnMainRightButtonUp(POINT pt);
    void MacroOnInputLanguageChange();                  // only while the macro tab shows
    // A key message for the macro recording ("Recording_KeyUp").
    void MacroOnRecordingKey(UINT message, WPARAM wParam, LPARAM lParam);
    bool MacroRecording();
    bool MacroTabShown();                               // "tab_main" shows the macro page
    bool MouseKeysOnly();                               // a keys-only run is asked for
    // The bindings of the current profile, built on the window's thread.
    ReaderBindings BuildBindings();
    // A reader's request for the bindings: answered here; false for other messages.
    bool AnswerBindingsQuery(UINT uMsg, LPARAM lParam);

    // --- Page calls of navigation, window-system messages and bridge replies (nav) ---
    // MousePage::SaveConfig and the macro store's bindings (leaving the mouse tab).
    void MouseSaveConfigAndMacros();
    void MacroClearBindingsChanged();
    // The button page has a selected key button.
    bool MouseHasSelectedKey();
    // The marks and key buttons of the mouse picture show the selected key only.
    void MouseRestoreKeyHighlight(const CDuiString& name);
    int MouseDpiGearOfSlot(int slot);
    // Stores a bridge read answer into the mouse page (under the exchange lock).
    BridgeAnswerResult MouseStoreBridgeAnswer(const std::wstring& data, int command);

    // --- mouse page II: the colour picker's answer and the saved bindings (MainWndPages.cpp) ---
    // WM_popcolor_ok: the chosen colour (wParam 1) goes to the mouse page as "popcolor_ok".
    LRESULT OnPopColorOk(WPARAM wParam, LPARAM lParam, bool& handled);
    // WM_MacroBindingsChanged: the mouse page rebuilt the macros' bindings; they
    // are saved and the macro page shows its current macro again.
    LRESULT OnMacroBindingsChanged(WPARAM wParam, LPARAM lParam, bool& handled);

    // --- Maps and readers ----------------------------------------------------------------------
    std::mutex m_keyMapLock;       // held by every rebuild and every lookup of both maps
    std::map<int, int> m_keyMap;   // [KEYMAP]: device key number -> button index 0..19
    std::map<int, int> m_ledMap;   // [LEDMAP]: lighting mode 0..13 -> device mode code
    std::mutex m_readerLock;
    std::set<int> m_readers;       // device records with a running reader
    HANDLE m_dispatcher = nullptr;
    bool m_windowInitDone = false;
    static constexpr int kAfterPaintSteps = 3;
    int m_afterPaintStep = 0;          // steps done since "windowinit"
    bool m_comInitialized = false;     // COM and OLE on the window thread
    int m_statusReadsAsked = 0;        // status reads handed to the exchange worker, not yet answered
    std::function<void()> m_pendingBox;
};
