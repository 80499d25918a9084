// What the connection shows: the connection image, the battery, the
// navigation, the status timer, the no-device and wireless-off boxes, and
// the bridge's status reports.
#include "shell/main/MainWnd.h"

#include "base/Trace.h"
#include "base/WindowMessages.h"
#include "device/BridgeLink.h"
#include "device/BridgeState.h"
#include "shell/Startup.h"
#include "shell/main/ConnectionRules.h"

namespace {

// Null means either that no control has this name or that the control is of another class, so
// callers test one pointer for both.
template <class T>
T* Find(CPaintManagerUI& pm, const wchar_t* name)
{
    return dynamic_cast<T*>(pm.FindControl(name));
}

void SetEnabled(CPaintManagerUI& pm, const wchar_t* name, bool enabled)
{
    if (CControlUI* c = pm.FindControl(name))
        c->SetEnabled(enabled);
}

void SetVisible(CPaintManagerUI& pm, const wchar_t* name, bool visible)
{
    if (CControlUI* c = pm.FindControl(name))
        c->SetVisible(visible);
}

// Deselects and selects again, with events, keeping the selected text colour.
void Reselect(COptionUI* option)
{
    // DuiLib's Selected returns early when the state does not change, so selecting an option that
    // is already selected would raise no event. Going through the deselected state makes its
    // handlers run again.
    if (!option)
        return;
    const DWORD colour = option->GetSelectedTextColor();
    option->Selected(false, true);
    option->Selected(true, true);
    option->SetSelectedTextColor(colour);
}

}  // namespace

// Without the bridge, online state and record index are worked out again from the USB link. With
// it, m_deviceOnline stays as HandleBridgeStatus set it. A nonzero `apply` matters only on the
// online path, where it starts a full apply.
void CQENMainWnd::RefreshConnectState(int apply)
{
    if (g_BridgeConnected == 0) {
        const RefreshOnline r =
            OnlineAtRefresh(g_UsbLinkState, m_linkType, RecordOpen(kWiredRecord), RecordOpen(kReceiverRecord));
        // An empty result means no change: the member keeps its earlier value.
        if (r.online)
            m_deviceOnline = *r.online;
        if (r.devIndex)
            m_curDevIndex = *r.devIndex;
    }
    // Left and right both 0 mean "not measured". ShowOfflineState puts them back to 0 when it is
    // done, so the next refresh measures again; a rectangle already held is kept.
    if (m_windowRect.left == 0 && m_windowRect.right == 0)
        ::GetWindowRect(m_hWnd, &m_windowRect);
    if (m_deviceOnline == 0)
        ShowOfflineState();
    else
        ShowOnlineState(apply);
    ShowConnectionImage();
    // Over the bridge this indicator follows the charging flag of the status answer instead, so it
    // is left alone here.
    if (g_BridgeConnected == 0 && m_linkType == kLinkWired)
        SetVisible(m_pm, L"in_charge", g_UsbLinkState != 0);
    // Brings back the options that OnBridgeConnected hid.
    if (g_BridgeConnected == 0 && m_linkType == kLinkReceiver && g_UsbLinkState == 1)
        ShowReportRateOptions(true);
}

void CQENMainWnd::ShowConnectionImage()
{
    CControlUI* state = m_pm.FindControl(L"connect_state");
    if (!state)
        return;
    const bool bridge = g_BridgeConnected != 0;
    // A null image or tip leaves the one already shown.
    if (const wchar_t* image = ConnectionImage(bridge, m_linkType, g_UsbLinkState))
        state->SetBkImage((g_ResPath + image).c_str());
    // A text id: the language's text is looked up when the tip shows.
    if (const wchar_t* tip = ConnectionTip(bridge, m_linkType, g_UsbLinkState))
        state->SetToolTip(tip);
}

void CQENMainWnd::SetStatusTimer(bool armed)
{
    if (armed)
        ::SetTimer(m_hWnd, kStatusTimer, kStatusTimerMs, nullptr);
    else
        ::KillTimer(m_hWnd, kStatusTimer);
    // ShowOnlineState asks for this flag before arming, so repeated refreshes do not restart the
    // timer's period.
    SetMouseTimerArmed(armed);
}

void CQENMainWnd::ShowOfflineState()
{
    MouseOnOffline();
    if (g_BridgeConnected == 0)
        SetStatusTimer(false);
    MacroStopRecording();
    for (const wchar_t* name : {L"btn_Mac", L"btn_Null", L"ver_mousepage"})
        SetEnabled(m_pm, name, false);
    // No labels, values or battery of a device that is not there.
    for (const wchar_t* name : {L"ver_mousepage", L"battery_layout"})
        SetVisible(m_pm, name, false);
    if (MouseOnlyOnePage())
        MouseApplyPositionLayouts(MouseDeviceFolder());
    // While the window is hidden, no popup is closed and no box is made; only the controls and the
    // timer change.
    if (m_hidden == 0) {
        ClosePopupsOfDevice();
        CloseSettingWindow();
        if (MouseOnlyOnePage()) {
            SetVisible(m_pm, L"btn_Mac", true);
            if (auto* nav = Find<COptionUI>(m_pm, L"btn_Null")) {
                nav->SetVisible(false);
                // The option is selected although hidden, so the navigation still has a current
                // entry and its event runs.
                nav->Selected(true, true);
            }
        }
        // Drops both an open box and one still waiting to be made, before the new one is held.
        CloseHeldBox(false);
        ::SendMessageW(m_hWnd, WM_ShowMask, 1, 0);
        ShowConnectionBox();
    }
    // Must come after ShowConnectionBox, which copies the rectangle.
    m_windowRect.left = m_windowRect.right = 0;
}

// The mouse page comes back when its tab is the one shown (the tab layout
// shows one page at a time).
void CQENMainWnd::ShowMousePageIfCurrent()
{
    auto* tab = Find<CTabLayoutUI>(m_pm, L"tab_main");
    CControlUI* page = m_pm.FindControl(L"ver_mousepage");
    // Without a tab layout the page is shown unconditionally. With another tab current, showing it
    // here would put two pages on screen at once.
    if (page && (!tab || tab->GetItemAt(tab->GetCurSel()) == page))
        page->SetVisible(true);
}

void CQENMainWnd::ShowOnlineState(int apply)
{
    CloseHeldBox(true);
    const bool bridge = g_BridgeConnected != 0;
    if (!bridge && !MouseTimerArmed())
        SetStatusTimer(true);
    // Set before the check below, which recognises a hidden but still selected btn_Mac.
    SetVisible(m_pm, L"btn_Mac", !bridge);
    SetEnabled(m_pm, L"btn_Mac", true);
    SetEnabled(m_pm, L"btn_Null", true);
    SetEnabled(m_pm, L"ver_mousepage", true);
    ShowMousePageIfCurrent();
    SetVisible(m_pm, L"battery_layout", true);
    auto* mac = Find<COptionUI>(m_pm, L"btn_Mac");
    // The bridge has just hidden btn_Mac. If it was the selected entry, the selection moves to
    // btn_Null and the first tab, or the user would be left on a page with no visible entry.
    if (bridge && m_pm.FindControl(L"tab_main")) {
        if (mac && !mac->IsVisible() && mac->IsSelected()) {
            if (auto* nav = Find<COptionUI>(m_pm, L"btn_Null"))
                nav->Selected(true, true);
            if (auto* tab = Find<CTabLayoutUI>(m_pm, L"tab_main"))
                tab->SelectItem(0);
            MouseRefreshSelectedKey();
        }
    }
    MouseSetMacroValuesEnabled(!bridge);  // no macros through the bridge
    if (CStdPtrArray* nav = m_pm.GetOptionGroup(L"navigation_bar")) {
        COptionUI* selected = nullptr;
        for (int i = 0; i < nav->GetSize() && !selected; ++i) {
            auto* option = static_cast<COptionUI*>(nav->GetAt(i));
            if (option->IsSelected())
                selected = option;
        }
        // With nothing selected, the first entry of the group is taken.
        if (!selected && nav->GetSize() > 0)
            selected = static_cast<COptionUI*>(nav->GetAt(0));
        Reselect(selected);
    }
    CControlUI* keySel = m_pm.FindControl(L"ver_mousekeysel");
    if ((keySel && keySel->IsVisible()) || MouseOnlyOnePage())
        MouseRefreshSelectedKey();
    MouseReselectDpiOption();
    // Done for the first online state only; later reconnections leave the window where it is.
    if (!m_centeredOnce) {
        CenterWindow();
        m_centeredOnce = 1;
    }
    if (apply)
        MouseStartFullApply();
}

void CQENMainWnd::CloseHeldBox(bool onlyWhenVisible)
{
    // With onlyWhenVisible, Close is skipped for a box that is not on screen, but the pointer and
    // the pending box are cleared in both cases.
    if (m_msgWnd && (!onlyWhenVisible || ::IsWindowVisible(m_msgWnd->GetHWND())))
        m_msgWnd->Close(0);
    m_msgWnd = nullptr;
    m_pendingBox = nullptr;
}

void CQENMainWnd::ShowConnectionBox()
{
    // Kind and rectangle are captured by value now: the box may be created later, when the link
    // state has changed and ShowOfflineState has zeroed m_windowRect.
    const int kind = static_cast<int>(OfflineBoxKind(m_linkType, g_UsbLinkState));
    const RECT around = m_windowRect;
    HoldBox([this, kind, around] { CreateConnectionBox(kind, around); });
}

// Centred on `around` (the window's last place while it was hidden).
void CQENMainWnd::CreateConnectionBox(int kind, RECT around)
{
    auto* box = new CMsgWnd();
    box->m_kind = kind;
    box->m_layout = 2;
    box->WatchFromOwner(&m_msgWnd);
    m_msgWnd = box;
    if (!box->Create(m_hWnd, L"msgwnd", WS_POPUP | WS_CLIPCHILDREN, WS_EX_TOOLWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                     CW_USEDEFAULT, CW_USEDEFAULT)) {
        m_msgWnd = nullptr;  // a window that failed has released its object
        return;
    }
    FillConnectionBox(*box);
    RECT rc = {};
    ::GetWindowRect(box->GetHWND(), &rc);
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    // For example, left 100, right 1100 and a box 400 wide give 100 + (1000 - 400) / 2 = 400. A
    // box wider than the area gets a negative offset and sticks out equally on both sides.
    const int x = around.left + (around.right - around.left - w) / 2;
    const int y = around.top + (around.bottom - around.top - h) / 2;
    ::MoveWindow(box->GetHWND(), x, y, w, h, FALSE);
    box->ShowWindow(true, true);
}

void CQENMainWnd::FillConnectionBox(CMsgWnd& box)
{
    box.SetTitle(MouseText(L"Tip").c_str());
    if (box.m_quitOnConfirm)
        return;  // the bridge notice keeps its fixed text
    if (box.m_kind == static_cast<int>(OfflineBox::WirelessOff)) {
        box.SetMessage((MouseText(L"WireLessUnconnectTip") + L"\n" + MouseText(L"WireLessUnconnectTip1") + L"\n" +
                        MouseText(L"WireLessUnconnectTip2") + L"\n" + MouseText(L"WireLessUnconnectTip3"))
                           .c_str());
    } else {
        box.SetMessage(MouseText(L"NoDevice").c_str());
    }
}

void CQENMainWnd::ShowBattery(int level, int lowThreshold)
{
    auto* bar = Find<CProgressUI>(m_pm, L"battery_progress");
    CControlUI* colours = m_pm.FindControl(L"battery_progress2");
    if (bar) {
        // battery_progress2 serves as a palette: its fore colour is used for a low battery, its
        // background colour otherwise. Without it the bar keeps its colour and still gets the
        // value.
        if (colours)
            bar->SetForeColor(BatteryLow(level, lowThreshold) ? colours->GetForeColor() : colours->GetBkColor());
        bar->SetValue(level);
    }
    if (CControlUI* text = m_pm.FindControl(L"battery_Text"))
        text->SetText(std::to_wstring(level).c_str());
}

void CQENMainWnd::ShowReportRateOptions(bool show)
{
    // Selections here raise no event, so showing the current rate does not act as a user's choice.
    // An index outside the group changes no selection.
    if (!show) {
        if (auto* first = Find<COptionUI>(m_pm, L"btn_MouseAdv_UsbRate1"))
            first->Selected(true, false);
    } else if (CStdPtrArray* group = m_pm.GetOptionGroup(L"MouseUsbRate")) {
        const int index = MouseReportRateOption();
        if (index >= 0 && index < group->GetSize())
            static_cast<COptionUI*>(group->GetAt(index))->Selected(true, false);
    }
    // The heading goes with its options (none over the bridge).
    for (const wchar_t* name : {L"label_MouseAdv_RateText", L"MouseAdv_UsbRate"})
        SetVisible(m_pm, name, show);
    for (int n = 1; n <= 4; ++n)
        SetVisible(m_pm, (L"btn_MouseAdv_UsbRate" + std::to_wstring(n)).c_str(), show);
}

LRESULT CQENMainWnd::OnBridgeStatus(WPARAM wParam, LPARAM lParam, bool&)
{
    // The texts come from the link's own queue, never from the message.
    for (const BridgeStatusText& status : TakeBridgeStatuses(m_hWnd, wParam, lParam))
        HandleBridgeStatus(status.code, status.text);
    return 0;
}

// Connected only sets flags. The step to online is the check at the end, which runs after any
// status while the bridge is connected and m_deviceOnline is 0; a device already online skips it.
void CQENMainWnd::HandleBridgeStatus(LPARAM lParam, const std::wstring& data)
{
    switch (ClassifyBridgeStatus(static_cast<long>(lParam))) {
    case BridgeStatusKind::Connected:
        g_BridgeConnected = 1;
        m_bridgeJustConnected = 1;
        break;
    case BridgeStatusKind::Disconnected:
        // Cleared before the refresh, which would otherwise skip the USB link and keep the device
        // offline.
        g_BridgeConnected = 0;
        m_bridgeRegStarted = 0;
        m_deviceOnline = 0;
        SelectActiveDevice(true);
        RefreshConnectState(1);
        break;
    case BridgeStatusKind::InputReport:
        OnBridgeInputReport(data);
        break;
    case BridgeStatusKind::ReadReply:
        // The command of the answered request travels in the masked bits of the status code.
        OnBridgeReadReply(data, static_cast<int>(lParam & kBridgeReplyCommandMask));
        break;
    case BridgeStatusKind::Battery:
        // Text that yields no level leaves the battery display unchanged.
        if (const std::optional<int> level = BridgeBatteryLevel(data))
            ShowBattery(*level, kBridgeLowBattery);
        break;
    case BridgeStatusKind::Other:
        break;
    }
    Trace(data + L"\n");
    if (g_BridgeConnected && m_deviceOnline == 0) {
        // Set first, because RefreshConnectState does not work it out over the bridge and would
        // take the offline path.
        m_deviceOnline = 1;
        OnBridgeConnected();
    }
}

// The mask and box go first, then the device is reloaded so that the slider limit is read from its
// data. The refresh comes last, since it starts the full apply.
void CQENMainWnd::OnBridgeConnected()
{
    if (HasHeldBox()) {
        ::SendMessageW(m_hWnd, WM_ShowMask, 0, 0);
        CloseHeldBox(false);
    }
    ShowConnectionImage();
    MouseReloadDevice();
    if (m_popPush)
        m_popPush->SetDpiSliderMax(MouseDpiGearCount());
    ShowReportRateOptions(false);
    RefreshConnectState(1);
}
