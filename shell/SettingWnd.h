#pragma once
// Setting: the settings window, a modal popup of the main window. It keeps
// the application's own settings in res\Set.ini: language, start with
// Windows, the DPI notice, the close behaviour, the lighting master switch and
// the sensor and power options. Each change is written at once and told to
// the main window (its owner) by message; the window never talks to the device.
#include "shell/LanguageTexts.h"
#include "shell/LiveWindows.h"

#include "ui/UIlib.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

class Setting : public WindowImplBase, public IQueryControlText, public LiveWindows<Setting> {
public:
    // Given by the opener before the window is made.
    LanguageTextList m_texts;  // the window's control texts
    int m_closeChoice = 0;     // 0 minimise, 1 exit
    int m_remind = 1;
    int m_chip = 0;            // the current device's sensor chip
    int m_updateAvailable = 0;
    // Whether the mouse page is applying / has a profile change pending.
    std::function<bool()> m_pageBusy;
    std::function<bool()> m_pageProfilePending;

    // Read from the settings file when the window opens.
    HWND m_mainWnd = nullptr;
    std::wstring m_setIniPath;  // res\Set.ini beside the executable unless given
    int m_langIndex = 0;
    int m_dpiPopEn = 0;
    int m_autoOpen = 0;
    int m_autoHide = 0;
    int m_savePower = 0;
    int m_straightLine = 0;
    int m_ripple = 0;
    int m_lodHeight = 0;
    int m_sleepTime = 0;
    int m_pdTime = 0;
    int m_lightMode = 0;
    int m_chargeCount = 0;
    CDuiString m_chargeText;
    int m_loading = 0;

    // Creates the window over its owner, centred and shown (not yet modal);
    // false when it cannot be made (the object is then gone).
    static bool Make(Setting* setting, HWND owner);

    // Start with Windows under the Run value `name`, hidden when m_autoHide
    // is set: 1 done, 0 failure (also for an empty name), -1 nothing to remove.
    int SetAutoStart(bool enable, const std::wstring& name);

    LPCTSTR WindowClassName() const override { return L"setting"; }
    CDuiString LayoutFile() override { return L"setting.xml"; }
    void OnCreated() override;
    void Notify(TNotifyUI& msg) override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;
    LPCTSTR QueryControlText(LPCTSTR lpstrId, LPCTSTR lpstrType) override;

protected:
    void OnFinalMessage(HWND hWnd) override;

private:
    // Opening.
    void LoadSettings();
    void ReadSettingsFile();
    void ShowSettings();
    void UpdateChipRows();
    void TakeChargeCount();
    void SelectCloseOptions();

    // Notifications.
    void OnItemSelect(TNotifyUI& msg);
    void OnSelectChanged(TNotifyUI& msg);
    void OnClickNamed(const CDuiString& name);
    void OnSavePower();
    void OnSensorOptions();
    void OnLiftOff();
    void OnCloseButton();
    void OnMinimize();
    void OnExit();
    void ChooseCloseAction(int choice);
    void OnRemindAgain();
    void OnRoutineTab();
    void OnMoreTab();
    void OnAboutTab();
    void OnAutoOpen();
    void OnAutoHide();
    void OnDpiPop();
    void OnLightMode();
    void OnUpdate();
    void OpenLink(const CDuiString& name);

    // The sleep and power-down times: an edit, a slider and a label each.
    struct TimeRow {
        const wchar_t* edit;
        const wchar_t* slider;
        const wchar_t* label;
        const wchar_t* key;   // of [Set]
        UINT message;         // to the main window
        int Setting::*minutes;
        bool fixedRange;      // typed and slid values are kept to 1..60 minutes
    };
    static const TimeRow kTimeRows[2];
    void ShowTimes();
    void OnTimeSlider(TNotifyUI& msg);
    void OnTimeEdit(TNotifyUI& msg);
    void ShowTime(const TimeRow& row, int minutes);
    int LimitToSlider(const TimeRow& row, int minutes) const;
    int LimitChange(const TimeRow& row, int minutes) const;

    // Helpers.
    CControlUI* Find(LPCTSTR name) const { return m_pm.FindControl(name); }
    COptionUI* FindOption(LPCTSTR name) const;
    void SelectOption(LPCTSTR name, bool selected);
    // Writes a key of [Set]; a write that fails tells the user, once until a
    // write succeeds again.
    void WriteSetting(const wchar_t* key, int value);
    // Writes the keys of one change together; the user is told once if any fails.
    void WriteSettings(std::initializer_list<std::pair<const wchar_t*, int>> values);
    std::wstring Text(const wchar_t* id, const wchar_t* fallback) const;
    void RaiseAndRelease();
    bool PageBusy() const;
    void SendToMain(UINT message, WPARAM wParam, LPARAM lParam);
    void TellMainClosed();

    IQueryControlText* m_previousTextQuery = nullptr;
    bool m_closedTold = false;
    bool m_saveFailing = false;
};
