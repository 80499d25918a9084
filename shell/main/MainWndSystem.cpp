// Messages of the window system to the main window: window state and
// position, the close request, keys for the macro recording, minimising, and
// the mouse messages that close panels, keep the key highlights right and send
// changed macro bindings when the user clicks elsewhere.
#include "shell/main/MainWnd.h"

#include "base/WindowMessages.h"
#include "shell/NavigationRules.h"

namespace {

constexpr int kKeyMarkCount = 13;  // "btn_MouseKey_Mark0".."12" and their buttons
constexpr int kTabAnimation = 1;   // the page change of "tab_main"
constexpr size_t kMaxCovering = 8;  // controls a run's progress lays over a point

void CentreOn(HWND window, HWND on)
{
    if (!window || !::IsWindow(window))
        return;
    RECT outer = {}, inner = {};
    ::GetWindowRect(on, &outer);
    ::GetWindowRect(window, &inner);
    const int width = inner.right - inner.left, height = inner.bottom - inner.top;
    ::MoveWindow(window, outer.left + (outer.right - outer.left - width) / 2,
                 outer.top + (outer.bottom - outer.top - height) / 2, width, height, TRUE);
}

bool Visible(CControlUI* control)
{
    return control && control->IsVisible();
}

}  // namespace

bool CQENMainWnd::ControlSelected(const wchar_t* name)
{
    auto* option = dynamic_cast<COptionUI*>(m_pm.FindControl(name));
    return option && option->IsSelected();
}

bool CQENMainWnd::PointInControl(const wchar_t* name, POINT point)
{
    CControlUI* control = m_pm.FindControl(name);
    return control && PointInRect(control->GetPos(), point);
}

LRESULT CQENMainWnd::OnMoveMsg(WPARAM, LPARAM, bool&)
{
    // The apply progress is part of this window's own layout: only the kept
    // box is a window of its own.
    if (m_msgWnd)
        CentreOn(m_msgWnd->GetHWND(), m_hWnd);
    return 0;
}

LRESULT CQENMainWnd::OnActivateMsg(WPARAM wParam, LPARAM, bool&)
{
    // Keys typed into another program are not the key recorder's.
    if (LOWORD(wParam) == WA_INACTIVE) {
        MouseStopKeyRecording();
    } else if (HIWORD(wParam) != 0) {
        SelectActiveDevice(false);
        RefreshConnectState(0);
    }
    return 0;
}

LRESULT CQENMainWnd::OnCloseMsg(WPARAM, LPARAM, bool&)
{
    ExitApp();
    return 0;  // not handled: the framework goes on and destroys the window
}

LRESULT CQENMainWnd::OnMouseActivateMsg(WPARAM, LPARAM, bool&)
{
    CStdPtrArray* group = m_pm.GetOptionGroup(L"navigation_bar");
    auto* first = group && group->GetSize() > 0 ? static_cast<COptionUI*>(group->GetAt(0)) : nullptr;
    if (first && first->IsSelected() && m_curDevType == kMouseDevType)
        ReloadControlTexts();
    return 0;
}

LRESULT CQENMainWnd::OnInputLangChangeMsg(WPARAM, LPARAM, bool&)
{
    MacroOnInputLanguageChange();
    return 0;
}

LRESULT CQENMainWnd::OnKeyMsg(UINT message, WPARAM wParam, LPARAM lParam, bool& handled)
{
    handled = KeyDownIsConsumed(message, wParam);
    MacroOnRecordingKey(message, wParam, lParam);
    return 0;
}

LRESULT CQENMainWnd::OnKeyDownMsg(WPARAM wParam, LPARAM lParam, bool& handled)
{
    return OnKeyMsg(WM_KEYDOWN, wParam, lParam, handled);
}

LRESULT CQENMainWnd::OnKeyUpMsg(WPARAM wParam, LPARAM lParam, bool& handled)
{
    return OnKeyMsg(WM_KEYUP, wParam, lParam, handled);
}

LRESULT CQENMainWnd::OnSysKeyDownMsg(WPARAM wParam, LPARAM lParam, bool& handled)
{
    return OnKeyMsg(WM_SYSKEYDOWN, wParam, lParam, handled);
}

LRESULT CQENMainWnd::OnSysKeyUpMsg(WPARAM wParam, LPARAM lParam, bool& handled)
{
    return OnKeyMsg(WM_SYSKEYUP, wParam, lParam, handled);
}

LRESULT CQENMainWnd::OnSysCommandMsg(WPARAM wParam, LPARAM, bool&)
{
    if ((wParam & 0xFFF0) == SC_MINIMIZE) {
        MouseStopKeyRecording();
        ::FlashWindow(m_hWnd, TRUE);
    }
    return 0;
}

LRESULT CQENMainWnd::OnMouseMoveMsg(WPARAM, LPARAM lParam, bool&)
{
    POINT cursor = {};
    ::GetCursorPos(&cursor);
    ::ScreenToClient(m_hWnd, &cursor);
    CControlUI* under = m_pm.FindControl(cursor);
    if (!under || m_curDevType != kMouseDevType)
        return 0;
    const POINT point = MessagePoint(lParam);
    CControlUI* click = m_pm.FindControl(L"mouse_click");
    const bool inside1 = click && click->IsVisible() && PointInRect(click->GetPos(), point);
    const bool inside2 = PointInControl(L"mouse_click_back", point);
    auto* tab = dynamic_cast<CTabLayoutUI*>(m_pm.FindControl(L"tab_main"));
    TNotifyUI msg;
    msg.pSender = under;
    msg.ptMouse = point;
    // The key highlights are put right on either tab; on the mouse tab the
    // page also takes the "mouseleave" itself.
    if ((inside1 || inside2) && tab && !tab->IsAnimationRunning(kTabAnimation)) {
        msg.sType = L"mouseleave";
        MouseRestoreKeyHighlight(under->GetName());
    }
    RouteNotifyToPage(msg);
    return 0;
}

LRESULT CQENMainWnd::OnLButtonDownMsg(WPARAM wParam, LPARAM lParam, bool& handled)
{
    const POINT point = MessagePoint(lParam);
    // A press anywhere dismisses the notice of changes not written; the
    // notice takes no click itself, so the press goes on to the control there.
    MouseDismissWriteFailure();
    CControlUI* control = m_pm.FindControl(point);
    if (!control)
        return 0;
    if (MacroRecording()) {
        handled = SwallowsClickWhileRecording(true, control->GetName().GetData());
        return 0;
    }
    if (ControlSelected(L"btn_Mac") && MacroOnMainLeftButtonDown(control, point)) {
        // The field being edited gives up its value first: it is part of the change.
        m_pm.SetFocus(nullptr);
        ::SendMessageW(m_hWnd, WM_MacroToDevice, 0, 0);
        handled = PressUnderProgress(control, wParam, lParam);
    }
    if (Visible(m_pm.FindControl(L"ver_mousekeysel")))
        OnAssignmentPanelPress(control, point);
    return 0;
}

// The run just started covers the window with its progress; the press was made
// before and goes on to the control it was made on. True when it was given.
bool CQENMainWnd::PressUnderProgress(CControlUI* control, WPARAM wParam, LPARAM lParam)
{
    POINT point = MessagePoint(lParam);
    std::vector<CControlUI*> covering;
    for (CControlUI* top = m_pm.FindControl(point); top && top != control && covering.size() < kMaxCovering;
         top = m_pm.FindControl(point)) {
        top->SetMouseEnabled(false);
        covering.push_back(top);
    }
    if (covering.empty())
        return false;   // nothing lies over it: the press takes its usual way
    LRESULT result = 0;
    auto alive = m_pm.GetAliveToken();
    m_pm.MessageHandler(WM_LBUTTONDOWN, wParam, lParam, result);
    if (*alive)
        for (CControlUI* c : covering)
            c->SetMouseEnabled(true);
    return true;
}

void CQENMainWnd::OnAssignmentPanelPress(CControlUI* control, POINT point)
{
    CControlUI* panel = m_pm.FindControl(L"ver_mousekeysel");
    if (!ClickKeepsAssignmentLists(control->GetClass(), control->GetVirtualWnd().GetData(),
                                   control->GetName().GetData())) {
        for (const wchar_t* list : {L"macrogrp_list_layout", L"macro_list_layout"}) {
            if (Visible(m_pm.FindControl(list)))
                SetControlVisible(list, false);
        }
    }
    if (!ClickClosesAssignmentPanel(control->GetClass(), PointInRect(panel->GetPos(), point), control == panel))
        return;
    const bool keepOpen = MouseOnlyOnePage() || HasHeldBox();
    if (!keepOpen)
        panel->SetVisible(false);
    for (int n = 0; n < kKeyMarkCount; ++n) {
        for (const wchar_t* prefix : {L"btn_MouseKey_Mark", L"btn_MouseKey_Click"}) {
            auto* mark = dynamic_cast<COptionUI*>(m_pm.FindControl((prefix + std::to_wstring(n)).c_str()));
            if (mark && mark->IsVisible() && !panel->IsVisible())
                mark->Selected(false, true);
        }
    }
    if (!keepOpen) {
        SetControlVisible(L"ver_mousehid", true);
        MouseStopKeyRecording();
    }
}

LRESULT CQENMainWnd::OnLButtonUpMsg(WPARAM, LPARAM lParam, bool& handled)
{
    handled = MacroOnMainLeftButtonUp(m_pm.FindControl(MessagePoint(lParam)));
    return 0;
}

LRESULT CQENMainWnd::OnRButtonUpMsg(WPARAM, LPARAM lParam, bool&)
{
    if (ControlSelected(L"btn_Mac"))
        MacroOnMainRightButtonUp(MessagePoint(lParam));
    return 0;
}

LRESULT CQENMainWnd::OnMouseWheelMsg(WPARAM, LPARAM, bool&)
{
    if (CControlUI* focus = m_pm.FindControl(L"TmpFocusButton"))
        focus->SetFocus();
    return 0;
}
