/*
 * Turns a layout file into a borderless window and routes its messages and notifications.
 * HandleMessage offers each message to HandleCustomMessage, then to the handler for that message,
 * then to the paint manager m_pm, and last to DefWindowProc, stopping at the first that takes it.
 * WM_CREATE builds the control tree and registers the window with m_pm as filter and notifier;
 * OnFinalMessage takes both registrations back. Notifications arrive at Notify, which splits
 * clicks from the types looked up in the handler maps.
 */
#include "ui/UIWindowImplBase.h"

#include <windowsx.h>

#include "base/Trace.h"
#include "ui/UIControl.h"

namespace DuiLib {

// A second handler for the same type replaces the first; a null type is stored under the empty
// string.
void CNotifyPump::SetHandler(LPCTSTR type, std::function<void(TNotifyUI&)> handler) {
    m_handlers[type ? type : L""] = std::move(handler);
}

// The first pump under a name stays: adding a duplicate returns false and changes nothing. The map
// holds a plain pointer and never deletes it, so remove the name before the pump is destroyed.
bool CNotifyPump::AddVirtualWnd(LPCTSTR name, CNotifyPump* pObject) {
    if (!name || !pObject) return false;
    return m_virtualWnds.emplace(name, pObject).second;
}

bool CNotifyPump::RemoveVirtualWnd(LPCTSTR name) { return m_virtualWnds.erase(name ? name : L"") > 0; }

bool CNotifyPump::NotifyPump(TNotifyUI& msg) {
    // The named pump goes first and gets the same message, so it looks the name up among its own
    // pumps too. If it finds no handler, the search falls back to the handlers here.
    if (!msg.sVirtualWnd.IsEmpty()) {
        auto it = m_virtualWnds.find(msg.sVirtualWnd.str());
        if (it != m_virtualWnds.end() && it->second->NotifyPump(msg)) return true;
    }
    auto it = m_handlers.find(msg.sType.str());
    if (it == m_handlers.end()) return false;
    it->second(msg);
    return true;
}

WindowImplBase::WindowImplBase() = default;
WindowImplBase::~WindowImplBase() = default;

void WindowImplBase::Notify(TNotifyUI& msg) {
    // Clicks end here, so a handler registered for "click" is not reached through Notify.
    if (msg.sType == L"click") {
        OnClick(msg);
        return;
    }
    NotifyPump(msg);
}

LRESULT WindowImplBase::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM, bool& bHandled) {
    // Escape closes nothing by itself; each window decides in OnEscapeKey.
    bHandled = uMsg == WM_KEYDOWN && wParam == VK_ESCAPE && OnEscapeKey();
    return 0;
}

bool WindowImplBase::IsInStaticControl(CControlUI* pControl) {
    if (!pControl) return false;
    static const wchar_t* kStatic[] = {L"ControlUI", L"LabelUI", L"TextUI", L"ContainerUI", L"VerticalLayoutUI",
                                       L"HorizontalLayoutUI", L"TabLayoutUI", L"GifAnimUI", L"ProgressUI"};
    // The whole class name must match, ignoring case; a derived control that reports another name
    // counts as interactive.
    for (const wchar_t* cls : kStatic)
        if (_wcsicmp(pControl->GetClass(), cls) == 0) return true;
    return false;
}

LRESULT WindowImplBase::HandleCustomMessage(UINT, WPARAM, LPARAM, bool& bHandled) {
    bHandled = false;
    return 0;
}

LRESULT WindowImplBase::OnNcHitTest(UINT, WPARAM, LPARAM lParam, bool& bHandled) {
    bHandled = true;
    POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ::ScreenToClient(m_hWnd, &pt);
    RECT rcClient;
    ::GetClientRect(m_hWnd, &rcClient);
    // A maximized window has no resize edges. Corners are tested before sides: with a box of 4 on
    // a client width of 400, x from 0 to 3 is the left edge and x from 397 on is the right.
    if (!::IsZoomed(m_hWnd)) {
        RECT box = m_pm.GetSizeBox();
        if (pt.y < rcClient.top + box.top) {
            if (pt.x < rcClient.left + box.left) return HTTOPLEFT;
            if (pt.x > rcClient.right - box.right) return HTTOPRIGHT;
            return HTTOP;
        }
        if (pt.y > rcClient.bottom - box.bottom) {
            if (pt.x < rcClient.left + box.left) return HTBOTTOMLEFT;
            if (pt.x > rcClient.right - box.right) return HTBOTTOMRIGHT;
            return HTBOTTOM;
        }
        if (pt.x < rcClient.left + box.left) return HTLEFT;
        if (pt.x > rcClient.right - box.right) return HTRIGHT;
    }
    RECT caption = m_pm.GetCaptionRect();
    // The caption's left and right are insets from the client edges, while top and bottom are y
    // positions, with -1 meaning down to the client bottom. For a width of 800 and a caption of
    // left 0, top 0, right 100, bottom 30, the window drags at x 0 to 699 and y 0 to 29.
    LONG bottom = caption.bottom == -1 ? rcClient.bottom : caption.bottom;
    if (pt.x >= rcClient.left + caption.left && pt.x < rcClient.right - caption.right && pt.y >= caption.top &&
        pt.y < bottom) {
        CControlUI* c = m_pm.FindControl(pt);
        if (!c || IsInStaticControl(c)) return HTCAPTION;
    }
    return HTCLIENT;
}

LRESULT WindowImplBase::OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) {
    bHandled = true;
    // The close code sent is 0, which becomes the result of a running ShowModal. The window may be
    // gone after the send, so no member is used afterwards.
    if (wParam == SC_CLOSE) {
        ::SendMessageW(m_hWnd, WM_CLOSE, 0, 0);
        return 0;
    }
    return ::DefWindowProcW(m_hWnd, uMsg, wParam, lParam);
}

LRESULT WindowImplBase::OnCreate(UINT, WPARAM, LPARAM lParam, bool& bHandled) {
    bHandled = true;
    LONG_PTR style = ::GetWindowLongPtrW(m_hWnd, GWL_STYLE);
    ::SetWindowLongPtrW(m_hWnd, GWL_STYLE, (style & ~WS_CAPTION) | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    m_pm.Init(m_hWnd);
    m_pm.AddPreMessageFilter(this);
    CDialogBuilder builder;
    CControlUI* root = builder.Create(LayoutFile(), nullptr, this, &m_pm);
    if (!root) {
        CDuiString text = CDuiString(L"cannot build the layout ") + LayoutFile() + L": " + builder.GetLastErrorMessage() + L"\n";
        Trace(text.GetData());
        return -1;  // the window is not created
    }
    m_pm.AttachDialog(root);
    m_pm.AddNotifier(this);
    SIZE init = m_pm.GetInitSize();
    if (init.cx > 0 && init.cy > 0) {
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, init.cx, init.cy, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
        m_pm.UpdateLayout();
    }
    // A window made hidden gets its double buffer when it is first shown: one
    // that nobody ever sees holds no memory for it.
    if (reinterpret_cast<const CREATESTRUCTW*>(lParam)->style & WS_VISIBLE) m_pm.PrepareOffscreen();
    // Runs last, so an override finds the controls attached and the initial size applied.
    OnCreated();
    return 0;
}

LRESULT WindowImplBase::OnGetMinMaxInfo(UINT, WPARAM, LPARAM lParam, bool& bHandled) {
    auto* mmi = reinterpret_cast<MINMAXINFO*>(lParam);
    MONITORINFO mi = {sizeof(mi)};
    ::GetMonitorInfoW(::MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONEAREST), &mi);
    RECT work = mi.rcWork, mon = mi.rcMonitor;
    // The maximized position is relative to the monitor: a work area starting at x 1980 on a
    // monitor starting at 1920 gives 60. Using the work area keeps the task bar uncovered.
    mmi->ptMaxPosition = {work.left - mon.left, work.top - mon.top};
    mmi->ptMaxSize = {work.right - work.left, work.bottom - work.top};
    SIZE minInfo = m_pm.GetMinInfo(), maxInfo = m_pm.GetMaxInfo();
    if (minInfo.cx > 0) mmi->ptMinTrackSize = {minInfo.cx, minInfo.cy};
    if (maxInfo.cx > 0) mmi->ptMaxTrackSize = {maxInfo.cx, maxInfo.cy};
    bHandled = true;
    return 0;
}

LRESULT WindowImplBase::OnSize(UINT, WPARAM, LPARAM, bool& bHandled) {
    SIZE round = m_pm.GetRoundCorner();
    if ((round.cx != 0 || round.cy != 0) && !::IsIconic(m_hWnd)) {
        RECT rc;
        ::GetWindowRect(m_hWnd, &rc);
        // A window region is measured from the window's own corner, so the screen rectangle is
        // moved to 0,0. Once SetWindowRgn succeeds the system owns the region, and it must not be
        // deleted here.
        OffsetRect(&rc, -rc.left, -rc.top);
        HRGN rgn = ::CreateRoundRectRgn(rc.left, rc.top, rc.right + 1, rc.bottom + 1, round.cx, round.cy);
        ::SetWindowRgn(m_hWnd, rgn, TRUE);
    }
    // Left unhandled so that the paint manager also receives the size change.
    bHandled = false;
    return 0;
}

LRESULT WindowImplBase::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    // Handlers may destroy the window, and the object with it: after each
    // step only locals are used unless the manager still lives.
    HWND hWnd = m_hWnd;
    auto alive = m_pm.GetAliveToken();
    bool bHandled = false;
    LRESULT lRes = HandleCustomMessage(uMsg, wParam, lParam, bHandled);
    if (bHandled) return lRes;
    if (!*alive) return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
    if (uMsg == WM_WINDOWPOSCHANGED && (reinterpret_cast<const WINDOWPOS*>(lParam)->flags & SWP_SHOWWINDOW))
        m_pm.PrepareOffscreen();  // nothing once the window has painted
    switch (uMsg) {
    case WM_CREATE: lRes = OnCreate(uMsg, wParam, lParam, bHandled); break;
    case WM_NCACTIVATE:
        // Answered here because DefWindowProc would draw a standard title bar; TRUE lets the
        // activation change proceed.
        bHandled = true;
        lRes = ::IsIconic(m_hWnd) ? FALSE : TRUE;
        break;
    case WM_NCCALCSIZE:
        // Returning 0 with the rectangle untouched makes the whole window client area.
        bHandled = true;
        lRes = 0;
        break;
    case WM_NCPAINT:
        bHandled = true;
        lRes = 0;
        break;
    case WM_NCHITTEST: lRes = OnNcHitTest(uMsg, wParam, lParam, bHandled); break;
    case WM_GETMINMAXINFO: lRes = OnGetMinMaxInfo(uMsg, wParam, lParam, bHandled); break;
    case WM_SIZE: lRes = OnSize(uMsg, wParam, lParam, bHandled); break;
    case WM_SYSCOMMAND: lRes = OnSysCommand(uMsg, wParam, lParam, bHandled); break;
    default: break;
    }
    if (bHandled || !*alive) return lRes;
    if (m_pm.MessageHandler(uMsg, wParam, lParam, lRes)) return lRes;
    if (!*alive) return 0;
    return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

// Also runs after a failed OnCreate, since the window is then destroyed. An override that deletes
// the object must call this before doing so, because it uses m_pm.
void WindowImplBase::OnFinalMessage(HWND) {
    m_pm.RemovePreMessageFilter(this);
    m_pm.RemoveNotifier(this);
    m_pm.RemoveAllTimers();
}

}  // namespace DuiLib
