#pragma once
// The controller of the mouse configuration pages of the main window: the
// button page with its assignment panel, the DPI page, the lighting page, the
// report rate, the sensor and power options and the profile choice. It has no
// window of its own; it works on the main window's controls through the
// main window's paint manager, and the main window hands it the
// notifications of these pages and the messages that concern them.
//
// Files by concern: MousePage.cpp (object, texts, layouts, full refresh),
// MousePageApply.cpp (apply runs and their worker thread),
// MousePageDevice.cpp (device load, chip DPI table, sensor options),
// MousePageRefresh.cpp (DPI and lighting pages, selections),
// MousePageEvents.cpp (the main window's messages, the key buttons),
// MousePageRules.cpp (the notification rules and the tables of controls),
// MousePageControls.cpp (what the DPI, lighting and profile controls change),
// MousePageSettings.cpp (the sensor and power options kept in res\Set.ini),
// MousePageColours.cpp (the colour picker and the colours it returns),
// MousePageBindings.cpp (macro bindings and the saves),
// MousePageFiles.cpp and MousePageMoreMenu.cpp (export, import, reset).
#include "base/JsonFileRead.h"
#include "device/DeviceSettings.h"
#include "device/DeviceStatusRead.h"
#include "macro/MacroStore.h"
#include "mouse/MouseConfig.h"
#include "mouse/page/ApplyRun.h"
#include "mouse/page/MouseKeyPopup.h"
#include "mouse/page/PageOptionHelpers.h"
#include "mouse/page/PageDecisions.h"
#include "shell/LanguageTexts.h"
#include "ui/UIlib.h"

#include <windows.h>

#include <atomic>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CPopTipWnd;
class MacroStore;

// The main window's status timer, which the page stops while it writes.
constexpr UINT_PTR kStatusTimerId = 2;
constexpr UINT kStatusTimerMs = 20000;

class MousePage {
public:
    MousePage();
    ~MousePage();
    MousePage(const MousePage&) = delete;
    MousePage& operator=(const MousePage&) = delete;

    // ---- object, texts, layouts (MousePage.cpp) ------------------------------
    // Starts parsing the files Init reads on workers (called while the main
    // window is being made); Init takes them when the files are unchanged.
    void PreloadFiles();
    std::vector<CDuiString> Init(CPaintManagerUI* pm, HWND hwnd);
    void ApplyLanguageTexts();
    std::vector<CDuiString> ApplyPositionLayouts(const CDuiString& deviceFolder);
    void RefreshPages();

    // ---- device load (MousePageDevice.cpp) -----------------------------------
    // Reads the device's status on the exchange worker, then (on this thread,
    // when the answer came) the model of its chip, the configuration file and
    // the pages, and calls `then`. False (and the reload is done when the
    // running apply ends) while a run holds the page; `then` is called at once
    // when nothing is loaded.
    bool ReloadDevice(std::function<void()> then = {});
    // A device load waits for the device's status.
    bool DeviceLoading() const { return !m_deviceLoads.empty(); }
    void LoadSensorPowerSettings();
    // The sensor and power values of res\Set.ini, which the settings window
    // changed: into the record and onto the page's controls.
    void TakeSettingsFileValues();
    void ShowSensorOptions();
    void LoadLedModeRows();
    void RefreshLedModeList();
    bool SaveChipResetDpi();
    void LoadChipResetDpi(const std::wstring& prefix);
    // Saves MouseConfig.json and the chip's DPI table (exit, hide, navigation);
    // nothing while no device is loaded. A save that fails tells the user
    // (once until a save succeeds) and keeps the configuration pending: the
    // next save writes it, and a reload of the same device keeps it instead
    // of the older file.
    void SaveConfig();
    // The same, with MouseConfig.json written whole on the worker that owns
    // the configuration's files (after each apply run).
    void SaveConfigInBackground();
    // Waits for the save handed to the worker last, if any; whoever reads,
    // replaces or writes MouseConfig.json waits for it first. A failed save
    // is told as SaveConfig tells it (on the window thread, which calls this).
    void WaitForConfigSave();

    // ---- page refresh (MousePageRefresh.cpp) ---------------------------------
    void RefreshKeyTexts();
    void SelectProfile(int profile);
    void SelectDpiSlot(int slot);
    void SelectLedMode(int mode);
    void SelectReportRate(int option);
    void RefreshDpiPage();
    void ShowDpiEdit(int slot);
    void RefreshLightingPage();
    CDuiString GetGearText(int gear) const;
    int FindGearForDpiText(const CDuiString& text) const;

    // ---- apply runs (MousePageApply.cpp) -------------------------------------
    // Asks for a run: full, or the settings group m_applyGroup. While a run is
    // under way the request is kept and run when it ends.
    void StartApply(int full);
    // The changes of runs whose writes did not all reach the device go with
    // the next run; this starts it now (the device answered again).
    void RetryUnwrittenChanges();
    bool HasUnwrittenChanges() const { return !m_unwritten.Empty(); }
    // A request for the device kept for the next run (none can start now).
    void KeepForNextRun(const ApplyRequest& request) { m_unwritten.Merge(request); }
    void ShowApplyProgress(int full, int show);
    // The notice of changes not written goes (the user pressed somewhere);
    // the changes still go with the next run.
    void DismissWriteFailure();
    bool ShowsWriteFailure() const { return m_failureShown; }
    bool ApplyRunning() const { return m_runActive.load(); }
    // Waits (pumping the thread's messages) until no run is under way and
    // none is waiting, at most boundMs; true when idle.
    bool WaitForApplyIdle(DWORD boundMs);

    // ---- the main window's messages and notifications (MousePageEvents.cpp) --
    // WM_ApplySettings: ignored while no device is online; kept while busy.
    void OnApplySettings(WPARAM wParam, LPARAM lParam, bool deviceOnline);
    // WM_SavePowerChanged, WM_SleepTimeChanged, WM_SensorOptionsChanged,
    // WM_LODHeightChanged, WM_PDTimeChanged, WM_MoveWakeChanged: marks the dirty
    // setting and asks for its group. False for any other message.
    bool OnSettingMessage(UINT message, WPARAM wParam, LPARAM lParam, bool deviceOnline);
    // The device reported a change made with its own buttons (the main
    // window checks the device record and shows the DPI notice).
    void OnDeviceDpiStage(int stage);                 // 0-based stage
    int OnDeviceDpiValue(const std::wstring& dpiText); // the gear taken, or -1
    void OnDeviceProfile(int profile);                // then a full run
    void OnDeviceLedMode(int mode);                   // lighting mode 0..13
    void OnDeviceReportRate(int option);              // report-rate option 0..3
    // True while the page sets its own controls (their notifications are
    // not user input).
    bool SelfUpdating() const { return m_selfUpdating > 0; }
    // The notifications of the pages (the main window passes every one).
    // True when the page took it.
    bool Notify(TNotifyUI& msg);
    // Leaving the button page, the window deactivated, minimised, hidden or
    // closed: the key recorder stops.
    void StopKeyRecording();
    // The key recorder stops when the assignment panel is no longer shown
    // (hidden itself, or with its page).
    void StopKeyRecordingWithoutPanel();
    bool KeyPanelShown();
    bool KeyRecording() const { return m_keyPopup.Recording(); }
    // Opens the assignment panel for a key button ("btn_MouseKey_Click<n>").
    void OnKeyButtonClick(CControlUI* button);
    // The look of the key buttons and marks after the mouse left `name`:
    // the selected button keeps its highlight, the others their plain look.
    void RestoreKeyHighlight(const CDuiString& name);
    // Saves MouseConfig.json and the chip's DPI table, then rebuilds the
    // macros' bindings of this device and tells the main window
    // (WM_MacroBindingsChanged) to save them.
    void SaveConfigAndMacros();

    // ---- macro bindings (MousePageBindings.cpp) -------------------------------
    // "M:" and the macro's name, or "Macro_Null" when the store has no such macro.
    CDuiString GetMacroBindingText(const CDuiString& groupGuid, const CDuiString& macroGuid) const;
    // Texts of the macro bindings; a binding whose macro is gone goes back to
    // the button's default function.
    void ResolveMacroBindings();
    // Texts of the keyboard-key bindings in the current keyboard layout.
    void RefreshKeyNames();
    // The store's use counters and this device's binding lists, rebuilt from
    // the four key maps.
    void UpdateMacroBindKeys();
    // A stored binding of a macro as the macro page shows it in the language
    // of the page's texts.
    BindKeyEntry ShownBindKeyEntry(const BindKeyEntry& entry) const;

    // ---- members the main window reads or sets ------------------------------
    int m_profileFromDevice = 0;
    std::map<int, std::vector<CDuiString>> m_ledRows;
    std::vector<CDuiString> m_layoutNames;
    std::vector<CDuiString> m_keyPopupControls;
    int m_fullApply = 0;
    CMenuWnd* m_moreMenu = nullptr;
    CDuiString m_skinRoot = L"./res_black";
    CPopTipWnd* m_tipWnd = nullptr;  // made hidden by Init; null when it cannot be made
    int* m_linkType = nullptr;
    int m_onlyOnePage = 0;
    int m_selectingOption = 0;
    MouseConfig m_config;
    MousePageHelper m_helper;
    MacroStore* m_macroStore = nullptr;
    MouseKeyPopup m_keyPopup;
    uint16_t m_deviceSyncIds[4] = {};
    int m_keysOnly = 0;
    int m_forceWrite = 0;
    int m_sleepTimeDirty = 0, m_pdTimeDirty = 0, m_sensorOptionsDirty = 0, m_moveWakeDirty = 0, m_lodDirty = 0;
    int m_skipStatusRead = 0;
    DeviceSettings m_device;
    int m_applyGroup = 0;
    int m_curProfile = 0;
    int m_curLedMode = 0;
    int m_fireValueChanged = 0;
    DWORD m_keyTextColour = 0;
    std::vector<CDuiString> m_keyMarkImages;
    int m_selectedKey = 0;
    LanguageTextList m_langTexts;
    CControlUI* m_selectedKeyButton = nullptr;
    CDuiString m_colourTarget;
    CDuiString m_deviceFolder;
    CDuiString m_deviceName;
    CDuiString m_setIniPath;
    // The configurations whose save failed, by device folder: each stays its
    // folder's until it is saved (the entry of the folder the page shows is
    // brought up to date when the page leaves it).
    std::map<std::wstring, MouseConfig> m_unsavedConfigs;
    // The device folder whose configuration m_config holds (empty before the
    // first load).
    std::wstring m_configFolder;
    bool m_setWriteFailing = false;
    // Language texts by key.
    CDuiString m_textJsonWarn, m_textTip, m_textOnlyOneKey, m_textOk, m_textCancel, m_textNoDevice;
    CDuiString m_textSharedMacroSlot =
        L"This button shares its macro slot on the mouse with another button that already runs a macro; "
        L"the mouse cannot hold both.";
    CDuiString m_textWireLess[4];   // "WireLessUnconnectTip", ...1, ...2, ...3
    HWND m_hwnd = nullptr;
    CPaintManagerUI* m_pm = nullptr;
    // 1 while a run or the page's own refresh is under way (a run holds it
    // from its claim to its end; nobody else clears it meanwhile).
    std::atomic<int> m_busy{0};
    int m_profileChangePending = 0;
    int m_adoptDeviceProfile = 0;
    int m_timerArmed = 0;
    int m_ledRefreshing = 0;
    int m_profileRevert = 0;
    int m_writeTimes = 4;
    int m_lastChip = -1;
    int m_chipChanged = 0;
    int m_resetDpiPending = 0;
    // The colour picker's swatch file (PopColor.ini under the program folder).
    std::wstring m_popColorIniPath;
    // The files of Init parsed ahead (PreloadFiles).
    MacroListRead m_shortCutRead, m_otherKeyRead;
    JsonFileRead m_functionTextsRead;

private:
    friend class MousePageTestAccess;

    // Marks a stretch in which the page sets its own controls: m_busy is set
    // and put back to what it was, so a run's hold is never cleared.
    class BusyScope {
    public:
        explicit BusyScope(MousePage& page) : m_page(page), m_before(page.m_busy.exchange(1)) { ++page.m_selfUpdating; }
        ~BusyScope()
        {
            --m_page.m_selfUpdating;
            m_page.m_busy.store(m_before);
        }

    private:
        MousePage& m_page;
        int m_before;
    };

    // apply runs
    ApplyRequest TakeRequest(bool full);
    void LaunchOrQueue(ApplyRequest request);
    void BeginRun(const ApplyRequest& request);
    ApplyJob MakeJob(const ApplyRequest& request);
    static DWORD WINAPI MouseApplyThread(LPVOID param);
    void OnRunFinished();
    void TakeOutcome(const ApplyOutcome& outcome);
    void RenewSyncIdsInFiles(const ApplyOutcome& outcome);
    void ForgetSyncIds(const ApplyOutcome& outcome);
    // The id in the configuration and in DeviceFeature.ini; false when the
    // file could not be written.
    bool StoreSyncId(int profile, uint16_t id);
    // Writes the owed clears again (at the end of every run, at every device
    // load and at every whole save of the configuration).
    void RetryIdClears();
    // Owed clears of the current device folder also hold in the configuration
    // read from its files.
    void KeepOwedIdClears();
    void ShowWriteFailure();
    void StopStatusTimer();
    void EndRun();
    void EnableMoreButton(bool enabled);
    bool EnsureRunWindow();
    static LRESULT CALLBACK RunWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    // notification rules (MousePageRules.cpp)
    using NotifyHandler = void (MousePage::*)(TNotifyUI& msg);
    using ControlHandler = void (MousePage::*)(CControlUI* sender);
    struct NotifyRule {
        const wchar_t* type;        // the notification types the rule takes
        const wchar_t* otherType;
        bool (MousePage::*applies)(const TNotifyUI& msg) const;   // or this test
        NotifyHandler handle;
    };
    enum class NameMatch { Exact, Contains };
    struct ControlRule {
        const wchar_t* name;
        NameMatch match;
        ControlHandler handle;
    };
    static const NotifyRule kNotifyRules[];
    static const ControlRule kClickRules[];
    static const ControlRule kItemSelectRules[];
    static const ControlRule kValueRules[];
    static const ControlRule kCommitRules[];
    static const ControlRule kGroupSelectRules[];
    // The first rule of `rules` whose name matches `name`, run; false when none.
    bool RunControlRule(const ControlRule* rules, size_t count, const CDuiString& name, CControlUI* sender);
    bool IsKeyPopupNotify(const TNotifyUI& msg) const;
    void HandToKeyPopup(TNotifyUI& msg);
    void OnSetFocus(TNotifyUI& msg);
    void OnMouseLeave(TNotifyUI& msg);
    void OnCommitNotify(TNotifyUI& msg);
    // An edit field lost the focus or took Return: its value is taken.
    void OnEditCommit(CControlUI* edit);
    void OnClickNotify(TNotifyUI& msg);
    void OnSelectChangedNotify(TNotifyUI& msg);
    // A slider moved ("movevaluechanged") or was let go ("valuechanged").
    void OnValueChanged(TNotifyUI& msg);
    void OnMoreMenuClick(TNotifyUI& msg);
    void OnItemSelectNotify(TNotifyUI& msg);
    void OnPopupResult(TNotifyUI& msg);
    void IgnoreNotify(TNotifyUI&) {}
    void IgnoreControl(CControlUI*) {}

    // what the controls change (MousePageControls.cpp)
    void OnApplyButton(CControlUI* sender);
    void ToggleDpiSlot(CControlUI* check);
    void OnLedColourCheck(CControlUI* check);
    void ToggleLedColor(CControlUI* check);
    // The swatch of lighting colour k is enabled while the colour is lit.
    void EnableLedSwatch(int k);
    void OnProfileSelect(CControlUI* combo);
    void OnLedModeSelect(CControlUI* combo);
    void OnDpiOptionSelected(CControlUI* option);
    void OnReportRateSelected(CControlUI* option);
    void OnDirectionSelected(CControlUI* option);
    void OnPagesTabSelected(CControlUI* option);
    void OnSingleColourSelected(CControlUI* option);
    void OnDpiSlider(CControlUI* slider);
    void OnFireSlider(CControlUI* slider);
    void OnBrightnessSlider(CControlUI* slider);
    void OnSpeedSlider(CControlUI* slider);
    void TakeLedSliderValue(CControlUI* slider, int MouseLedSetting::*field, const wchar_t* label);
    void OnDpiEditCommit(CControlUI* edit);
    void OpenSystemMouseSettings(CControlUI* sender);
    void OnKeyButtonControl(CControlUI* sender) { OnKeyButtonClick(sender); }
    void OnKeyPopupResult(TNotifyUI& msg);

    // sensor and power options (MousePageSettings.cpp)
    // The [Set] write of an option and the message that follows; false when
    // the option is none of them.
    bool WriteSettingOption(CControlUI* option);
    void StoreSavePower(CControlUI* option);
    void StoreMoveWake(CControlUI* option);
    void StoreLiftOff(CControlUI* option);
    void StoreSensorOptions(CControlUI* option);
    void OnSleepSlider(CControlUI* slider);
    void OnSleepEditCommit(CControlUI* edit);
    int ClampToSleepRange(int value) const;
    void WriteSetNumber(const wchar_t* key, int value);
    // Tells the main window of a sensor or power value the page changed.
    void TellMain(UINT message, WPARAM value);
    void ReadSensorPowerSettings(bool withPowerDown);
    void ShowSensorPowerValues();
    bool m_tellingMain = false;
    // Tells the user that a [Set] write failed, once until one succeeds.
    void NoteSetWrite(bool written);

    // colours (MousePageColours.cpp)
    void OpenColourPicker(CControlUI* button);
    void OnColourChosen(TNotifyUI& msg);

    // more menu (MousePageMoreMenu.cpp)
    struct MenuItem {
        const wchar_t* name;
        void (MousePage::*handle)();
    };
    static const MenuItem kMoreMenuItems[];
    void OpenMoreMenu(CControlUI* sender);
    // Import and reset replace the configuration: refused while a run (or the
    // page's own refresh) holds it.
    bool RunHoldsPage() const;
    std::wstring ConfigFilePath(const wchar_t* file) const;
    void ImportConfigFile();
    void ExportConfigFile();
    void ResetConfig();
    void ReopenKeyPanel();
    void RenewAllSyncIds();
    void StartForcedFullRun();

    // asking for apply runs
    // Asks for a settings group unless the notification came from the page's
    // own update or a profile change waits for its run. While a run is under
    // way the request waits for it (the main window keeps it).
    bool MayAskApply() const { return !SelfUpdating() && !m_profileChangePending; }
    void AskApply(int group);
    void PostApply(WPARAM wParam);
    void OpenKeyPopup();
    // Marks and lights the selected button (and its mark) alone while the
    // assignment panel is shown; none while it is hidden.
    void ShowKeySelection();
    // The profile's DPI page and lighting block the controls show.
    MouseAdvSetting& CurrentAdv();
    MouseLedSetting& CurrentLedBlock();
    // The type of the value notification being handled: "valuechanged" (end
    // of a drag, a click) or "movevaluechanged" (a step of a drag).
    bool m_valueReleased = false;

    // helpers
    template <class T>
    T* Find(const wchar_t* name) const
    {
        return m_pm ? dynamic_cast<T*>(m_pm->FindControl(name)) : nullptr;
    }
    CControlUI* FindCtl(const std::wstring& name) const { return m_pm ? m_pm->FindControl(name.c_str()) : nullptr; }
    std::wstring FeatureIniPath() const;
    void SelectComboItem(const wchar_t* name, int index);
    void ReselectOption(const wchar_t* group, int index, bool notify);

    // apply state (UI thread, except m_runActive and m_changesWaiting)
    std::atomic<bool> m_runActive{false};
    std::atomic<bool> m_changesWaiting{false};
    ApplyRequest m_pending;
    ApplyRequest m_unwritten;   // changes of failed runs, for the next run
    // Forgotten ids that DeviceFeature.ini did not take (another program held
    // it): bit p of a device folder's entry is profile p. Until the file
    // holds them, a start would find the device up to date.
    std::map<std::wstring, unsigned> m_idClearsOwed;
    ApplyJob m_job;
    ApplyOutcome m_outcome;
    HANDLE m_runThread = nullptr;
    HWND m_runWindow = nullptr;
    bool m_reloadDeferred = false;
    bool m_failureShown = false;    // the notice of changes not written is up
    bool m_soonRetryUsed = false;   // the early status read after a failed run was asked
    int m_selfUpdating = 0;

    // device loads waiting for the status, each with what follows it (MousePageDevice.cpp)
    std::deque<std::function<void()>> m_deviceLoads;
    std::future<bool> m_configSaved;  // the last save of MouseConfig.json handed to the worker
    std::wstring m_configSavedFolder;  // the device folder of that save
    // The file worker's word that a save is done, on the same window.
    static constexpr UINT kConfigSaveDone = WM_APP + 4;
    void OnConfigSaveDone();
    // A save's result: a failure is told once until a save succeeds, and
    // the folder's configuration stays pending meanwhile.
    void NoteConfigSave(bool saved, const std::wstring& folder);
    // The folder the page's configuration is saved to.
    std::wstring ConfigFolder() const;
    // Before a load of `folder`: a configuration of another folder that could
    // not be saved is kept aside, and the one kept for `folder` comes back.
    void SwapUnsavedConfig(const std::wstring& folder);
    // The exchange worker's answer on the page's own message-only window.
    static constexpr UINT kDeviceStatusAnswer = WM_APP + 3;
    void OnDeviceStatus(const DeviceStatus& status);
    void FinishDeviceLoad(bool bridge, const DeviceStatus& status);
    void HoldInputForLoad(bool hold);
    bool m_enabledBeforeLoad = true;
};
