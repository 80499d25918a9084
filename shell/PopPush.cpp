/*
 * Shows a small notice in the corner of the work area and hides it again when a timer runs out.
 * The window is created once and reused: hiding shrinks it to nothing, and the next toast restores
 * the size measured at "windowinit". m_shown tells a fresh appearance from an update of a visible
 * toast, and m_reposition tells that the size is known. The object deletes itself with its window.
 */
#include "shell/PopPush.h"

CPopPush* CPopPush::CreateNotice()
{
    auto* notice = new CPopPush();
    // Topmost and never activated: the notice must not take the focus from
    // the program in use (a game, for one).
    if (!notice->Create(nullptr, L"", WS_POPUP, WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, 0, 0, 0, 0))
        return nullptr;  // a window that failed to come up has already released its object
    return notice;
}

void CPopPush::OnFinalMessage(HWND hWnd)
{
    WindowImplBase::OnFinalMessage(hWnd);
    delete this;
}

void CPopPush::OnCreated()
{
    // Null when the layout has no such control or it is of another class, hence the tests before
    // each effect.
    m_anim = dynamic_cast<AnimLayout*>(m_pm.FindControl(L"animlayout"));
}

CControlUI* CPopPush::CreateControl(LPCTSTR pstrClass)
{
    if (pstrClass && _wcsicmp(pstrClass, L"AnimLayout") == 0)
        return new AnimLayout();
    // Null leaves other class names to the layout builder.
    return nullptr;
}

void CPopPush::RestartTimer()
{
    ::SetTimer(m_hWnd, kHideTimer, kShowMs, nullptr);
}

void CPopPush::MoveToCorner()
{
    RECT work = {};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // The size comes from the saved rectangle, since the window itself is 0 by 0 after HideToast.
    // A 300 by 120 notice in a work area ending at 1920,1040 goes to 1620,920.
    const int w = m_windowRect.right - m_windowRect.left;
    const int h = m_windowRect.bottom - m_windowRect.top;
    ::MoveWindow(m_hWnd, work.right - w, work.bottom - h, w, h, TRUE);
}

void CPopPush::Notify(TNotifyUI& msg)
{
    // Any notification from the controls starts the countdown afresh, so a notice in use stays up
    // longer.
    RestartTimer();
    if (msg.sType == L"windowinit") {
        ::GetWindowRect(m_hWnd, &m_windowRect);
        // Needs the rectangle measured just above; without it the window would be given no size.
        MoveToCorner();
        if (m_anim)
            m_anim->StartEffect(kUiEffectSlideFadeIn, 1);
        m_reposition = true;
        RestartTimer();
    } else if (msg.sType == L"click" && msg.pSender && msg.pSender->GetName() == L"btn_close") {
        HideToast();
    }
    WindowImplBase::Notify(msg);
}

LRESULT CPopPush::HandleCustomMessage(UINT uMsg, WPARAM, LPARAM, bool& bHandled)
{
    switch (uMsg) {
    case WM_TIMER:
        HideToast();
        break;
    // The notice stays while the pointer rests on it, and leaving it starts a full new period.
    case WM_MOUSEHOVER:
        ::KillTimer(m_hWnd, kHideTimer);
        break;
    case WM_MOUSELEAVE:
        RestartTimer();
        break;
    case WM_MOUSEACTIVATE:
        bHandled = true;  // a click on the notice leaves the focus where it is
        return MA_NOACTIVATE;
    default:
        break;
    }
    // Reached by the cases that break: they do their part and still let the message go on.
    bHandled = false;
    return 0;
}

void CPopPush::SetControlText(LPCTSTR name, LPCTSTR text)
{
    if (CControlUI* c = m_pm.FindControl(name))
        c->SetText(text);
}

void CPopPush::ShowDpiToast(const DpiToastInfo& info)
{
    const bool wasShown = m_shown;
    // A toast that is already up just gets new values and a new countdown, without sliding in
    // again. Before "windowinit" there is no size to restore, so the move is skipped.
    if (!wasShown && m_reposition) {
        MoveToCorner();
        if (m_anim)
            m_anim->StartEffect(kUiEffectSlideFadeIn, 1);
    }
    CDuiString level;
    level.Format(L"%d", info.level);
    SetControlText(L"dpilevel", level);
    SetControlText(L"dpivalue", info.dpiText);
    SetControlText(L"dev_name", info.devName);
    if (auto* slider = dynamic_cast<CSliderUI*>(m_pm.FindControl(L"slider_dpi")))
        slider->SetValue(info.sliderValue);
    SetControlText(L"DPIText", m_dpiCaption);
    SetControlText(L"curmode", m_modeCaption);
    // Shown on top of everything, without activation and without taking the
    // foreground.
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    m_shown = true;
    ::KillTimer(m_hWnd, kHideTimer);
    RestartTimer();
}

// Also called when no toast is up. Stopping the timer first keeps it from firing again on a hidden
// notice.
void CPopPush::HideToast()
{
    ::KillTimer(m_hWnd, kHideTimer);
    if (m_anim)
        m_anim->StartEffect(kUiEffectFadeOut, 0);
    ::MoveWindow(m_hWnd, 0, 0, 0, 0, TRUE);
    // Makes the next ShowDpiToast restore the size and play the slide.
    m_shown = false;
}

void CPopPush::SetDpiSliderMax(int maximum)
{
    if (auto* slider = dynamic_cast<CSliderUI*>(m_pm.FindControl(L"slider_dpi")))
        slider->SetMaxValue(maximum);
}
