// What the settings window does with its notifications.
#include "shell/SettingWnd.h"

#include "shell/NamedHandlers.h"
#include "shell/SettingRules.h"
#include "shell/SettingsFile.h"
#include "shell/ShellOpen.h"
#include "base/WindowMessages.h"

// The notification type decides the route: windowinit loads the settings, a click is looked up by
// the sender's name, and the other types go through kTypes to a handler that picks out its own
// controls. A type found in none of these is dropped; the base class is not called.
void Setting::Notify(TNotifyUI& msg)
{
    // The two slider types share a handler, which looks at msg.sType again to tell a move from
    // letting go. An edit is taken over on Enter as well as when it loses the focus.
    static const struct {
        const wchar_t* type;
        void (Setting::*handler)(TNotifyUI&);
    } kTypes[] = {
        {L"itemselect", &Setting::OnItemSelect},       {L"selectchanged", &Setting::OnSelectChanged},
        {L"movevaluechanged", &Setting::OnTimeSlider}, {L"valuechanged", &Setting::OnTimeSlider},
        {L"killfocus", &Setting::OnTimeEdit},          {L"return", &Setting::OnTimeEdit},
    };
    if (msg.sType == L"windowinit") {
        LoadSettings();
        return;
    }
    if (msg.sType == L"click") {
        if (msg.pSender)
            OnClickNamed(msg.pSender->GetName());
        return;
    }
    for (const auto& type : kTypes) {
        if (msg.sType == type.type) {
            (this->*type.handler)(msg);
            return;
        }
    }
}

// A language chosen in the list; the main window switches to it.
void Setting::OnItemSelect(TNotifyUI& msg)
{
    // Other combo boxes raise itemselect too, so the sender must be the language list itself.
    auto* languages = dynamic_cast<CComboUI*>(Find(L"btn_language"));
    if (!languages || msg.pSender != languages)
        return;
    CControlUI* item = languages->GetItemAt(languages->GetCurSel());
    if (!item)
        return;
    // The list items are named by language code, which is also how ShowSettings finds the current
    // one. The copy lives until this method ends and SendToMain waits for the main window, so the
    // pointer stays valid while it is read; a posted message would outlive it.
    const CDuiString code = item->GetName();
    SendToMain(WM_ChangeLanguage, reinterpret_cast<WPARAM>(code.GetData()), 0);
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
    m_pm.NeedUpdate();
}

void Setting::OnSelectChanged(TNotifyUI& msg)
{
    // ShowSettings ticks options while m_loading is set. Without this test, opening the window
    // would write those values back and send them to the main window.
    if (m_loading || !msg.pSender)
        return;
    const CDuiString name = msg.pSender->GetName();
    // Only options whose new state is read after the change are handled here; the others work from
    // their click.
    if (name == L"intell_save_power")
        OnSavePower();
    else if (name == L"StraightLineCorrection" || name == L"RippleControlEn")
        OnSensorOptions();
    else if (name.Find(L"LODHeight") >= 0)
        OnLiftOff();
}

void Setting::OnSavePower()
{
    COptionUI* savePower = FindOption(L"intell_save_power");
    // selectchanged comes after the option has changed, so its state can be read directly, unlike
    // in OnRemindAgain. A missing option counts as off.
    m_savePower = savePower && savePower->IsSelected() ? 1 : 0;
    WriteSetting(L"SavePowerSelect", m_savePower);
    SendToMain(WM_SavePowerChanged, static_cast<WPARAM>(m_savePower), 0);
}

void Setting::OnSensorOptions()
{
    // A change of either option saves and sends both values, so both are read again. A control
    // that is missing keeps its field as it was.
    if (COptionUI* straight = FindOption(L"StraightLineCorrection"))
        m_straightLine = straight->IsSelected() ? 1 : 0;
    if (COptionUI* ripple = FindOption(L"RippleControlEn"))
        m_ripple = ripple->IsSelected() ? 1 : 0;
    WriteSettings({{L"StraightLineCorrectEn", m_straightLine}, {L"RippleCtrlEn", m_ripple}});
    SendToMain(WM_SensorOptionsChanged, static_cast<WPARAM>(m_straightLine), static_cast<LPARAM>(m_ripple));
}

// The first or the second choice of the group; a further option of the
// group keeps the value as it was.
void Setting::OnLiftOff()
{
    // The position in the group is the stored value, so the order of the options in the layout
    // matters: with the second one selected, i is 1 and 1 is saved and sent. The value is written
    // and sent even if the loop left it unchanged.
    if (CStdPtrArray* group = m_pm.GetOptionGroup(L"LODHeight")) {
        for (int i = 0; i < group->GetSize(); ++i) {
            auto* option = static_cast<COptionUI*>(group->GetAt(i));
            if (option && option->IsSelected() && i <= 1)
                m_lodHeight = i;
        }
    }
    WriteSetting(L"LODHeight", m_lodHeight);
    SendToMain(WM_LODHeightChanged, static_cast<WPARAM>(m_lodHeight), 0);
}

void Setting::OnClickNamed(const CDuiString& name)
{
    static const NamedHandler<Setting> kClicks[] = {
        {L"btn_close", &Setting::OnCloseButton},
        {L"Minimize", &Setting::OnMinimize},
        {L"Exit", &Setting::OnExit},
        {L"RemindAgain", &Setting::OnRemindAgain},
        {L"opt_routine", &Setting::OnRoutineTab},
        {L"opt_more", &Setting::OnMoreTab},
        {L"opt_about", &Setting::OnAboutTab},
        {L"opt_automaticallyOpen", &Setting::OnAutoOpen},
        {L"opt_automaticallyHide", &Setting::OnAutoHide},
        {L"opt_dpipopck", &Setting::OnDpiPop},
        {L"opt_lightmode", &Setting::OnLightMode},
        {L"btn_update", &Setting::OnUpdate},
    };
    // Links are tried only after the exact names, so a new button needs a line in kClicks unless
    // its name contains "link_".
    if (!CallNamedHandler(*this, kClicks, name) && name.Find(L"link_") >= 0)
        OpenLink(name);
}

void Setting::OnCloseButton()
{
    TellMainClosed();  // the main window destroys this window
}

void Setting::OnMinimize()
{
    ChooseCloseAction(0);
}

void Setting::OnExit()
{
    ChooseCloseAction(1);
}

void Setting::ChooseCloseAction(int choice)
{
    // The two options are set as a pair, so one is ticked and the other cleared whatever the click
    // itself does to them.
    SelectOption(L"Minimize", choice == 0);
    SelectOption(L"Exit", choice != 0);
    m_closeChoice = choice;
    // WM_SetCloseConfig carries the close choice in wParam and the reminder in lParam. Each sender
    // puts -1 in the half it does not set, as OnRemindAgain does the other way round.
    SendToMain(WM_SetCloseConfig, static_cast<WPARAM>(choice), static_cast<LPARAM>(-1));
}

void Setting::OnRemindAgain()
{
    // The click comes before the box changes: unticked now means ticked after.
    COptionUI* remind = FindOption(L"RemindAgain");
    m_remind = remind && !remind->IsSelected() ? 1 : 0;
    ::PostMessageW(m_mainWnd, WM_SetCloseConfig, static_cast<WPARAM>(-1), static_cast<LPARAM>(m_remind));
}

void Setting::OnRoutineTab()
{
    // OnItemSelect does not update m_langIndex, so it is read again from the file here.
    m_langIndex = SettingsFile(m_setIniPath).ReadInt(L"Set", L"Language");
    // The fields hold the current state and the boxes are set from them. OnSelectChanged handles
    // none of these three names, so ticking them here saves nothing.
    SelectOption(L"opt_automaticallyOpen", m_autoOpen != 0);
    SelectOption(L"opt_automaticallyHide", m_autoHide != 0);
    SelectOption(L"opt_dpipopck", m_dpiPopEn != 0);
}

void Setting::OnMoreTab()
{
    SelectOption(L"opt_lightmode", m_lightMode != 0);
}

void Setting::OnAboutTab()
{
    if (CControlUI* redPoint = Find(L"setting_about_red_point"))
        redPoint->SetVisible(m_updateAvailable != 0);
}

// Turning automatic start off also turns starting hidden off.
void Setting::OnAutoOpen()
{
    // The field is flipped instead of reading the box, because the click comes before the box
    // changes.
    m_autoOpen = !m_autoOpen;
    if (CControlUI* autoHide = Find(L"opt_automaticallyHide")) {
        autoHide->SetEnabled(m_autoOpen != 0);
        if (!m_autoOpen)
            SelectOption(L"opt_automaticallyHide", false);
    }
    // Cleared even if the control is missing, and before SetAutoStart and the write below, which
    // both use m_autoHide. Turning start off thus stores 0 for both keys.
    if (!m_autoOpen)
        m_autoHide = 0;
    SetAutoStart(m_autoOpen != 0, SettingsFile(m_setIniPath).ReadText(L"Set", L"SoftName"));
    WriteSettings({{L"AutomaticallyOpenEn", m_autoOpen}, {L"AutomaticallyHideEn", m_autoHide}});
    RaiseAndRelease();
}

void Setting::OnAutoHide()
{
    const std::wstring name = SettingsFile(m_setIniPath).ReadText(L"Set", L"SoftName");
    // Flipped before SetAutoStart, which reads m_autoHide to build the start entry; the other way
    // round the entry would keep the old state.
    m_autoHide = !m_autoHide;
    SetAutoStart(true, name);
    WriteSetting(L"AutomaticallyHideEn", m_autoHide);
    RaiseAndRelease();
}

void Setting::OnDpiPop()
{
    m_dpiPopEn = !m_dpiPopEn;
    // This change goes to the file only; no message is sent to the main window from here.
    WriteSetting(L"DpiPopEn", m_dpiPopEn);
    RaiseAndRelease();
}

void Setting::OnLightMode()
{
    // The field holds the number as read from the file, so any value but 0 turns to 0 and 0 turns
    // to 1.
    m_lightMode = !m_lightMode;
    WriteSetting(L"OverallLightControlEn", m_lightMode);
    RaiseAndRelease();
}

void Setting::OnUpdate()
{
    // The main window has dealt with the request before the window starts to close. The WM_CLOSE
    // that follows reaches HandleCustomMessage, which reports the closing.
    SendToMain(WM_CheckUpdate, 1, 0);
    Close(0);
}

// A link control opens the web address of the settings key of its own name;
// anything else there (a program, a file, nothing) is not opened.
void Setting::OpenLink(const CDuiString& name)
{
    const std::wstring target = SettingsFile(m_setIniPath).ReadText(L"Set", name.GetData());
    if (IsWebAddress(target))
        ShellOpen(m_hWnd, target, SW_SHOWNORMAL);
}
