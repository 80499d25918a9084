// Notifications of the main window: every one passes the page router first;
// then the navigation buttons, the close, minimise, settings and version
// buttons, and the caption hit test.
#include "shell/main/MainWnd.h"

#include "device/HidTransport.h"
#include "shell/NavigationRules.h"
#include "shell/main/ConnectionRules.h"

// Turns clicks into handler calls by sender name: Notify hands each message to OnNotification,
// which tests the settings and device buttons before it looks in this table. The device button and
// the two tab handlers share m_navName, the page now open, which decides whether leaving for the
// macro page saves anything.
const CQENMainWnd::ClickRoute CQENMainWnd::kClickRoutes[] = {
    {L"ChangeSkin", &CQENMainWnd::OnChangeSkinClick},
    {L"btn_close", &CQENMainWnd::OnCloseButtonClick},
    {L"btn_min", &CQENMainWnd::OnMinimiseClick},
    {L"btn_Mac", &CQENMainWnd::OnMacroTabClick},
    {L"btn_Null", &CQENMainWnd::OnMouseTabClick},
    {L"modal_popwnd_btn", &CQENMainWnd::OpenVersionWindow},
};

void CQENMainWnd::Notify(TNotifyUI& msg)
{
    // Set anew for each notification, so the 0 that OnMacroTabClick stores lasts only until the
    // next one.
    m_curDevType = kMouseDevType;
    if (msg.sType == L"windowinit") {
        // The pages exist once the start-up has run; they see it afterwards.
        if (!m_windowInitDone) {
            // Set before the call, so that a "windowinit" arriving during the start-up does not
            // run it again.
            m_windowInitDone = true;
            OnWindowInit();
        }
        RouteNotifyToPage(msg);
        WindowImplBase::Notify(msg);
        return;
    }
    RouteNotifyToPage(msg);
    if (OnNotification(msg))
        WindowImplBase::Notify(msg);
    MouseStopKeyRecordingWithoutPanel();   // a click may have taken the panel away
}

// Every notification but "windowinit"; false when the window base must not see it.
bool CQENMainWnd::OnNotification(TNotifyUI& msg)
{
    if (msg.sType == L"tabselect") {
        if (msg.pSender && msg.pSender->GetName() == L"tab_main")
            ReloadControlTexts();
        return true;
    }
    if (msg.sType != L"click")
        return true;
    const std::wstring sender = msg.pSender ? msg.pSender->GetName().GetData() : L"";
    // The page router has already seen a click refused here; only the buttons below and the window
    // base miss it.
    if (IsRefusedWhileKeysOnly(sender) && MouseKeysOnly())
        return false;
    if (_wcsicmp(sender.c_str(), L"btn_set") == 0) {
        OpenSettingWindow();
        return true;
    }
    if (IsDeviceButton(sender)) {
        OnDeviceButtonClick();
        return true;
    }
    // Names must match exactly, case included, unlike btn_set above; a click without a route still
    // goes on to the base.
    for (const ClickRoute& route : kClickRoutes) {
        if (sender == route.name) {
            (this->*route.handler)();
            break;
        }
    }
    return true;
}

void CQENMainWnd::OnMinimiseClick()
{
    // The rectangle is taken before minimising, because a minimised window reports a place off the
    // screen.
    CloseHeldBox(false);
    ::GetWindowRect(m_hWnd, &m_windowRect);
    ::SendMessageW(m_hWnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
}

// Called before SelectDevice, so that what the selection sends goes to the active record. With two
// records, index 2 changes nothing.
void CQENMainWnd::TakeActiveWriteHandle()
{
    // A table without the active record leaves the handle as it is.
    if (m_curDevIndex >= 0 && static_cast<size_t>(m_curDevIndex) < m_findDev.devices.size())
        g_DeviceWriteHandle = m_findDev.devices[static_cast<size_t>(m_curDevIndex)].writeHandle;
}

void CQENMainWnd::OnDeviceButtonClick()
{
    // RecordType gives 0 for an index outside the table, so the unchecked access below relies on
    // kMouseDevType not being 0.
    if (RecordType(m_curDevIndex) == kMouseDevType) {
        if (auto* nav = dynamic_cast<COptionUI*>(m_pm.FindControl(L"btn_Null"))) {
            nav->SetVisible(true);
            nav->Selected(true, true);
            nav->SetToolTip(m_findDev.devices[static_cast<size_t>(m_curDevIndex)].UITextName.c_str());
        }
        m_navName = L"btn_Null";
    }
    TakeActiveWriteHandle();
    // "ClickDevice" loads the device's folder if it or the skin changed; otherwise only the keys
    // are refreshed.
    SelectDevice(m_curDevIndex, L"ClickDevice");
}

void CQENMainWnd::OnMacroTabClick()
{
    MouseStopKeyRecording();
    if (MouseOnlyOnePage()) {
        SetControlVisible(L"btn_Mac", false);
        SetControlVisible(L"btn_Null", true);
    }
    // Tested before m_navName is overwritten: a second click on the macro tab finds "btn_Mac" and
    // saves nothing.
    if (m_navName == L"btn_Null" && m_curDevType == kMouseDevType) {
        MouseSaveConfigAndMacros();
        MacroClearBindingsChanged();
    }
    m_curDevType = 0;
    m_navName = L"btn_Mac";
}

void CQENMainWnd::OnMouseTabClick()
{
    m_navName = L"btn_Null";
    m_curDevType = kMouseDevType;
    TakeActiveWriteHandle();
    // "ClickOption" never loads a device folder; OnDeviceClick only refreshes the keys.
    SelectDevice(m_curDevIndex, L"ClickOption");
    if (MouseOnlyOnePage()) {
        SetControlVisible(L"btn_Mac", true);
        SetControlVisible(L"btn_Null", false);
    }
    if (MouseHasSelectedKey())
        MouseOpenOnlyOnePage();  // the assignment panel of the selected key
    if (m_deviceOnline > 0 && m_pm.FindControl(L"ver_mousekeysel"))
        MouseRefreshSelectedKey();
}

void CQENMainWnd::SetControlVisible(const wchar_t* name, bool visible)
{
    if (CControlUI* control = m_pm.FindControl(name))
        control->SetVisible(visible);
}

int CQENMainWnd::GetCurrentDpiGear(int slot)
{
    return MouseDpiGearOfSlot(slot);
}

LRESULT CQENMainWnd::OnNcHitTest(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    POINT pt = MessagePoint(lParam);
    ::ScreenToClient(m_hWnd, &pt);
    RECT client = {};
    ::GetClientRect(m_hWnd, &client);
    RECT caption = m_pm.GetCaptionRect();
    // A bottom of -1 stretches the caption over the full height: in a client area 600 high, rows
    // up to 599 count.
    if (caption.bottom == -1)
        caption.bottom = client.bottom;
    // The caption's own left and right are not used; the full client width drags the window,
    // except over controls that are not static.
    if (pt.x >= client.left && pt.x < client.right && pt.y >= caption.top && pt.y < caption.bottom &&
        WindowImplBase::IsInStaticControl(m_pm.FindControl(pt)))
        return HTCAPTION;
    return WindowImplBase::OnNcHitTest(uMsg, wParam, lParam, bHandled);
}
