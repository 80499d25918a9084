#include "ui/UIWindow.h"

#include "ui/UIManager.h"

#include <vector>

namespace DuiLib {

namespace {

BOOL CALLBACK CollectOwned(HWND window, LPARAM data) {
    auto* list = reinterpret_cast<std::vector<HWND>*>(data);
    if (::GetWindow(window, GW_OWNER) == list->front() && ::IsWindowVisible(window)) list->push_back(window);
    return TRUE;
}

// The system keeps a window's owned popups (its dialogs, message boxes, drop
// lists) above it; after a change of the owner's place in the z-order (made
// topmost and back, brought to the top) they are put back right above it,
// in the order they had among themselves.
void KeepOwnedWindowsAbove(HWND owner) {
    std::vector<HWND> windows = {owner};  // the owner first, then its popups topmost first
    ::EnumThreadWindows(::GetCurrentThreadId(), CollectOwned, reinterpret_cast<LPARAM>(&windows));
    for (size_t i = 1; i < windows.size(); ++i) {
        HWND above = ::GetWindow(owner, GW_HWNDPREV);
        if (above == windows[i]) continue;
        // Below a topmost window is the top of the ordinary ones.
        if (above && (::GetWindowLongW(above, GWL_EXSTYLE) & WS_EX_TOPMOST) &&
            !(::GetWindowLongW(windows[i], GWL_EXSTYLE) & WS_EX_TOPMOST))
            above = nullptr;
        ::SetWindowPos(windows[i], above ? above : HWND_TOP, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    }
}

// Asks a window held disabled by its modal popup to give the activation on.
UINT HandActivationMessage() {
    static const UINT message = ::RegisterWindowMessageW(L"DuiLibHandActivationToPopup");
    return message;
}

// A window held disabled under a modal popup of its own that is activated
// anyway (brought to the top, restored from the tray) gives the activation to
// that popup, as a click on it would: the popup comes up over it and keeps
// the keys. Done once the activation has settled.
void HandActivationOn(HWND hWnd, UINT uMsg, WPARAM wParam) {
    if (uMsg == WM_ACTIVATE && LOWORD(wParam) != WA_INACTIVE && !::IsWindowEnabled(hWnd))
        ::PostMessageW(hWnd, HandActivationMessage(), 0, 0);
    if (uMsg != HandActivationMessage() || ::IsWindowEnabled(hWnd) || ::GetActiveWindow() != hWnd) return;
    std::vector<HWND> windows = {hWnd};  // the window, then its popups topmost first
    ::EnumThreadWindows(::GetCurrentThreadId(), CollectOwned, reinterpret_cast<LPARAM>(&windows));
    for (size_t i = 1; i < windows.size(); ++i)
        if (::IsWindowEnabled(windows[i])) {
            ::SetWindowPos(windows[i], HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
            return;
        }
}

}  // namespace

bool CWindowWnd::RegisterWindowClass() {
    WNDCLASSEXW wc = {sizeof wc};
    if (UINT icon = GetClassIconResource()) {
        // Shared: the class keeps them for the life of the process.
        auto load = [&](int metricX, int metricY) {
            return static_cast<HICON>(::LoadImageW(CPaintManagerUI::GetInstance(), MAKEINTRESOURCEW(icon), IMAGE_ICON,
                                                   ::GetSystemMetrics(metricX), ::GetSystemMetrics(metricY), LR_SHARED));
        };
        wc.hIcon = load(SM_CXICON, SM_CYICON);
        wc.hIconSm = load(SM_CXSMICON, SM_CYSMICON);
    }
    wc.style = GetClassStyle();
    wc.lpfnWndProc = CWindowWnd::__WndProc;
    wc.hInstance = CPaintManagerUI::GetInstance();
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = GetWindowClassName();
    ATOM ret = ::RegisterClassExW(&wc);
    return ret != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

HWND CWindowWnd::Create(HWND hwndParent, LPCTSTR pstrName, DWORD dwStyle, DWORD dwExStyle, const RECT rc, HMENU hMenu) {
    return Create(hwndParent, pstrName, dwStyle, dwExStyle, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, hMenu);
}

HWND CWindowWnd::Create(HWND hwndParent, LPCTSTR pstrName, DWORD dwStyle, DWORD dwExStyle, int x, int y, int cx, int cy,
                        HMENU hMenu) {
    if (!RegisterWindowClass()) return nullptr;
    // m_hWnd is set on WM_NCCREATE. A window whose creation fails after that is
    // destroyed inside the call, and an object that frees itself on its final
    // message is gone by the time it returns: never touch `this` here.
    return ::CreateWindowExW(dwExStyle, GetWindowClassName(), pstrName, dwStyle, x, y, cx, cy, hwndParent, hMenu,
                             CPaintManagerUI::GetInstance(), this);
}

void CWindowWnd::ShowWindow(bool bShow, bool bTakeFocus) {
    if (!::IsWindow(m_hWnd)) return;
    ::ShowWindow(m_hWnd, bShow ? (bTakeFocus ? SW_SHOWNORMAL : SW_SHOWNOACTIVATE) : SW_HIDE);
}

UINT CWindowWnd::ShowModal() {
    HWND hWnd = m_hWnd;
    if (!::IsWindow(hWnd)) return 0;
    HWND hOwner = ::GetWindow(hWnd, GW_OWNER);
    UINT result = 0;
    m_pModalResult = &result;
    ::ShowWindow(hWnd, SW_SHOWNORMAL);
    // An owner another modal window holds disabled stays so when this one
    // ends: only the loop that disabled it enables it again.
    const bool ownsOwner = hOwner && ::IsWindowEnabled(hOwner);
    if (ownsOwner) ::EnableWindow(hOwner, FALSE);
    bool quit = false;
    WPARAM quitCode = 0;
    MSG msg = {};
    // Plain GetMessage loop (low-level hooks keep working); ends as soon as
    // the window is gone, whoever destroyed it. "this" may be deleted by
    // then: only locals are used after dispatching.
    while (::IsWindow(hWnd)) {
        BOOL r = ::GetMessageW(&msg, nullptr, 0, 0);
        if (r == 0) {
            quit = true;
            quitCode = msg.wParam;
            break;
        }
        if (r == -1) break;
        if (msg.message == WM_CLOSE && msg.hwnd == hWnd && ownsOwner) {
            // Enable the owner before the window goes, so it gets activated.
            ::EnableWindow(hOwner, TRUE);
        }
        if (!CPaintManagerUI::TranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
    if (ownsOwner) {
        ::EnableWindow(hOwner, TRUE);
        if (::IsWindowVisible(hOwner)) ::SetForegroundWindow(hOwner);
    }
    if (::IsWindow(hWnd)) {
        // Left by WM_QUIT: the object still exists.
        m_pModalResult = nullptr;
    }
    if (quit) ::PostQuitMessage(static_cast<int>(quitCode));
    return result;
}

void CWindowWnd::Close(UINT nRet) {
    if (::IsWindow(m_hWnd)) ::PostMessageW(m_hWnd, WM_CLOSE, nRet, 0);
}

void CWindowWnd::CenterWindow() {
    if (!::IsWindow(m_hWnd)) return;
    RECT rcDlg;
    ::GetWindowRect(m_hWnd, &rcDlg);
    HWND hWndCenter = ::GetWindow(m_hWnd, GW_OWNER);
    if (!hWndCenter && (::GetWindowLongPtrW(m_hWnd, GWL_STYLE) & WS_CHILD)) hWndCenter = ::GetParent(m_hWnd);
    MONITORINFO mi = {sizeof(mi)};
    ::GetMonitorInfoW(::MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONEAREST), &mi);
    RECT rcArea = mi.rcWork;
    RECT rcCenter = rcArea;
    if (hWndCenter && ::IsWindowVisible(hWndCenter) && !::IsIconic(hWndCenter)) ::GetWindowRect(hWndCenter, &rcCenter);
    int w = rcDlg.right - rcDlg.left, h = rcDlg.bottom - rcDlg.top;
    int x = (rcCenter.left + rcCenter.right) / 2 - w / 2;
    int y = (rcCenter.top + rcCenter.bottom) / 2 - h / 2;
    if (x < rcArea.left) x = rcArea.left;
    else if (x + w > rcArea.right) x = rcArea.right - w;
    if (y < rcArea.top) y = rcArea.top;
    else if (y + h > rcArea.bottom) y = rcArea.bottom - h;
    ::SetWindowPos(m_hWnd, nullptr, x, y, -1, -1, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWindowWnd::ResizeClient(int cx, int cy) {
    RECT rc = {};
    if (!::GetClientRect(m_hWnd, &rc)) return;
    if (cx != -1) rc.right = cx;
    if (cy != -1) rc.bottom = cy;
    ::AdjustWindowRectEx(&rc, ::GetWindowLongW(m_hWnd, GWL_STYLE), ::GetMenu(m_hWnd) != nullptr,
                         ::GetWindowLongW(m_hWnd, GWL_EXSTYLE));
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, rc.right - rc.left, rc.bottom - rc.top, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
}

LRESULT CWindowWnd::SendMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) { return ::SendMessageW(m_hWnd, uMsg, wParam, lParam); }
LRESULT CWindowWnd::PostMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) { return ::PostMessageW(m_hWnd, uMsg, wParam, lParam); }

LRESULT CWindowWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    return ::DefWindowProcW(m_hWnd, uMsg, wParam, lParam);
}

LRESULT CALLBACK CWindowWnd::__WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    CWindowWnd* self = nullptr;
    if (uMsg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<LPCREATESTRUCTW>(lParam);
        self = static_cast<CWindowWnd*>(cs->lpCreateParams);
        self->m_hWnd = hWnd;
        ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    } else {
        self = reinterpret_cast<CWindowWnd*>(::GetWindowLongPtrW(hWnd, GWLP_USERDATA));
    }
    if (!self) return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
    if (uMsg == WM_CLOSE && self->m_pModalResult) *self->m_pModalResult = static_cast<UINT>(wParam);
    if (uMsg == WM_NCDESTROY) {
        LRESULT r = ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
        ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, 0);
        self->m_hWnd = nullptr;
        self->m_pModalResult = nullptr;
        self->OnFinalMessage(hWnd);
        return r;
    }
    LRESULT r = self->HandleMessage(uMsg, wParam, lParam);
    if (::IsWindow(hWnd)) HandActivationOn(hWnd, uMsg, wParam);
    if (uMsg == WM_WINDOWPOSCHANGED && !(reinterpret_cast<WINDOWPOS*>(lParam)->flags & SWP_NOZORDER) && ::IsWindow(hWnd))
        KeepOwnedWindowsAbove(hWnd);
    return r;
}

}  // namespace DuiLib
