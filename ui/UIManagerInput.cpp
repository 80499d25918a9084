// The window side of CPaintManagerUI: painting into a double buffer and
// turning mouse and keyboard messages into control events.
#include <windowsx.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/BackgroundWork.h"
#include "ui/UIControl.h"
#include "ui/UIEdit.h"
#include "ui/UIManager.h"
#include "ui/UIRender.h"

namespace DuiLib {

// Drives the control tree from window messages. PreMessageHandler sees a message first, for its
// filters and Tab navigation; MessageHandler then runs its own filters, serves the internal posted
// messages and translates the rest into TEventUI events for the hovered, pressed or focused
// control. The members for hover, click and right click link one message to the next, so a release
// reaches the control that took the press. Paint lays out the tree when needed, draws it into an
// offscreen bitmap that may have been prepared on a worker, and copies the dirty part to the
// window.
void CPaintManagerUI::SendMouseEvent(CControlUI* target, int type, WPARAM wParam, LPARAM lParam, POINT pt) {
    if (!target) return;
    TEventUI event;
    event.Type = type;
    event.pSender = target;
    event.wParam = wParam;
    event.lParam = lParam;
    event.ptMouse = pt;
    event.wKeyState = static_cast<WORD>(wParam);
    event.dwTimestamp = ::GetTickCount();
    target->Event(event);
}

// The new hover is stored before the old control gets its leave event. A handler of that event may
// change the hover again, so the enter event is sent just when pNew is still the current one. A
// visible tooltip is hidden in either case, as it belonged to the old control.
void CPaintManagerUI::SetHover(CControlUI* pNew, POINT pt) {
    if (pNew == m_pEventHover) return;
    CControlUI* old = m_pEventHover;
    m_pEventHover = pNew;
    if (old) SendMouseEvent(old, UIEVENT_MOUSELEAVE, 0, 0, pt);
    if (pNew && m_pEventHover == pNew) SendMouseEvent(pNew, UIEVENT_MOUSEENTER, 0, 0, pt);
    if (m_hwndTooltip) ::SendMessageW(m_hwndTooltip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&m_ToolTip));
}

void CPaintManagerUI::Paint() {
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWndPaint, &ps);
    RECT rcClient;
    ::GetClientRect(m_hWndPaint, &rcClient);
    if (m_pRoot && !IsRectEmpty(&rcClient)) {
        // Layout has to be up to date before drawing, since DoPaint uses the positions it sets.
        if (m_bUpdateNeeded || m_pRoot->IsUpdateNeeded()) UpdateLayout();
        int cx = rcClient.right, cy = rcClient.bottom;
        BITMAP bm = {};
        if (m_hbmpOffscreen) ::GetObjectW(m_hbmpOffscreen, sizeof(bm), &bm);
        // The buffer is kept between paints and made anew when the client size differs from the
        // bitmap's.
        if (!m_hbmpOffscreen || bm.bmWidth != cx || bm.bmHeight != cy) {
            // The DC goes first, because GDI does not delete a bitmap that is still selected into
            // a DC.
            if (m_hDcOffscreen) ::DeleteDC(m_hDcOffscreen);
            if (m_hbmpOffscreen) ::DeleteObject(m_hbmpOffscreen);
            m_hDcOffscreen = ::CreateCompatibleDC(dc);
            m_hbmpOffscreen = MakeOffscreen(dc, cx, cy);
            ::SelectObject(m_hDcOffscreen, m_hbmpOffscreen);
        }
        const CRenderEngine::ScopedPaintTarget target(
            {m_hDcOffscreen, reinterpret_cast<DWORD*>(m_pOffscreenBits), cx, cy});
        // Clearing, drawing and copying are all limited to the dirty rectangle.
        RECT rcPaint = ps.rcPaint;
        HBRUSH black = static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
        ::FillRect(m_hDcOffscreen, &rcPaint, black);
        m_pRoot->DoPaint(m_hDcOffscreen, rcPaint, nullptr);
        ::BitBlt(dc, rcPaint.left, rcPaint.top, rcPaint.right - rcPaint.left, rcPaint.bottom - rcPaint.top,
                 m_hDcOffscreen, rcPaint.left, rcPaint.top, SRCCOPY);
    }
    ::EndPaint(m_hWndPaint, &ps);
    // Queued cleanup waits until painting has ended, so nothing is removed while DoPaint walks the
    // tree.
    if (!m_delayedCleanup.empty()) DoDelayedCleanup();
}

// Starts making the first offscreen bitmap on a worker. It does nothing when a bitmap exists, when
// one is already under way or when the client area is empty. The size is captured by value, and
// MakeOffscreen compares it with the real one later.
void CPaintManagerUI::PrepareOffscreen() {
    const SIZE size = GetClientSize();
    if (m_hbmpOffscreen || m_offscreenAhead.valid() || size.cx <= 0 || size.cy <= 0) return;
    m_offscreenAhead = RunInBackground([size] {
        OffscreenBuffer buffer;
        buffer.size = size;
        buffer.bitmap = CRenderEngine::CreateARGB32Bitmap(nullptr, size.cx, size.cy, &buffer.bits);
        // Clears 4 bytes per pixel: 1920 by 1080 gives 8,294,400 bytes. The cast comes first so
        // that the product is computed as size_t, not as a 32-bit value.
        if (buffer.bits) std::memset(buffer.bits, 0, static_cast<size_t>(size.cx) * size.cy * 4);
        return buffer;
    });
}

HBITMAP CPaintManagerUI::MakeOffscreen(HDC dc, int cx, int cy) {
    if (m_offscreenAhead.valid()) {
        // Waits here if the worker has not finished yet.
        OffscreenBuffer buffer = m_offscreenAhead.get();
        if (buffer.bitmap && buffer.size.cx == cx && buffer.size.cy == cy) {
            // The pixel pointer must be replaced together with the bitmap, as Paint passes both to
            // the renderer.
            m_pOffscreenBits = buffer.bits;
            return buffer.bitmap;
        }
        if (buffer.bitmap) ::DeleteObject(buffer.bitmap);  // the window changed size since
    }
    return CRenderEngine::CreateARGB32Bitmap(dc, cx, cy, &m_pOffscreenBits);
}

// Waits for the worker and deletes its bitmap, which no DC or member refers to yet. Without this
// the bitmap would have no owner left to delete it.
void CPaintManagerUI::DropOffscreenAhead() {
    if (!m_offscreenAhead.valid()) return;
    if (HBITMAP bitmap = m_offscreenAhead.get().bitmap) ::DeleteObject(bitmap);
}

namespace {
// Offers a message to each filter (a copy of the list: a filter may remove
// itself); true when one handled it.
bool RunFilters(std::vector<IMessageFilterUI*> filters, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes) {
    for (IMessageFilterUI* f : filters) {
        bool handled = false;
        LRESULT r = f->MessageHandler(uMsg, wParam, lParam, handled);
        // The first filter that handles the message ends the round, and lRes is left untouched
        // unless one does.
        if (handled) {
            lRes = r;
            return true;
        }
    }
    return false;
}
}  // namespace

bool CPaintManagerUI::PreMessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes) {
    // Filters come before the Tab handling, so a filter can take the Tab key for itself.
    if (RunFilters(m_preFilters, uMsg, wParam, lParam, lRes)) return true;
    // GetKeyState is negative while a key is down, so these tests let Ctrl+Tab and Alt+Tab pass.
    // With Shift up the move is forward, with Shift down backward.
    if (uMsg == WM_KEYDOWN && wParam == VK_TAB && m_bTabNavigation && ::GetKeyState(VK_CONTROL) >= 0 &&
        ::GetKeyState(VK_MENU) >= 0) {
        SetNextTabControl(::GetKeyState(VK_SHIFT) >= 0);
        lRes = 0;
        return true;
    }
    return false;
}

namespace {
// Collects through the data pointer and returns null so that FindControl goes on to the next
// control instead of stopping at the first match.
CControlUI* CALLBACK CollectEditField(CControlUI* c, LPVOID fields) {
    if (c->GetInterface(L"Edit")) static_cast<std::vector<CControlUI*>*>(fields)->push_back(c);
    return nullptr;
}
}  // namespace

bool CPaintManagerUI::SetNextTabControl(bool bForward) {
    if (!m_pRoot) return false;
    std::vector<CControlUI*> fields;
    m_pRoot->FindControl(CollectEditField, &fields, UIFIND_VISIBLE | UIFIND_ENABLED);
    if (fields.empty()) return false;
    const int count = static_cast<int>(fields.size());
    auto at = std::find(fields.begin(), fields.end(), m_pFocus);
    int next = bForward ? 0 : count - 1;
    // Wraps round at both ends. With 3 fields, forward from index 2 gives (2 + 1) % 3 = 0 and
    // backward from index 0 gives (0 + 2) % 3 = 2. Adding count - 1 instead of subtracting 1 keeps
    // the value from going negative. When no field has the focus, the first or the last one is
    // taken.
    if (at != fields.end()) next = (static_cast<int>(at - fields.begin()) + (bForward ? 1 : count - 1)) % count;
    auto* edit = static_cast<CEditUI*>(fields[next]->GetInterface(L"Edit"));
    edit->SetSelAll();  // at once when it has the focus already (the only field), else as it opens
    if (edit != m_pFocus) SetFocus(edit);
    return true;
}

// Returns true when lRes is the answer to the message. Many cases send their event and still
// return false, so the message counts as not handled and can be processed further.
bool CPaintManagerUI::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes) {
    if (!m_hWndPaint) return false;
    if (RunFilters(m_filters, uMsg, wParam, lParam, lRes)) return true;
    // Work posted to the window to be done later, outside the call that asked for it; wParam
    // selects the job.
    if (uMsg == InternalMessage()) {
        if (wParam == 1) DoDelayedCleanup();
        else if (wParam == 2) ProcessAsyncNotify();
        else if (wParam == 3) SendWindowInit();
        else if (wParam == 4) {
            // A native child lost the focus to another window.
            HWND now = ::GetFocus();
            // The pointer in lParam is compared and not dereferenced, since the focus may have
            // moved on before the posted message arrived. The focus is kept when it went to this
            // window or one of its children.
            if (m_pFocus && reinterpret_cast<CControlUI*>(lParam) == m_pFocus && now != m_hWndPaint &&
                !(now && ::IsChild(m_hWndPaint, now)))
                SetFocus(nullptr, false);
        }
        lRes = 0;
        return true;
    }
    switch (uMsg) {
    case WM_COMMAND:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC: {
        // These messages carry the child's window handle in lParam; a WM_COMMAND from a menu or
        // accelerator has 0 there. The window property leads from the handle back to the object
        // hosting that child.
        if (lParam == 0) return false;
        auto* host = static_cast<INativeHostUI*>(::GetPropW(reinterpret_cast<HWND>(lParam), L"DuiNativeHost"));
        if (!host) return false;
        bool handled = false;
        LRESULT r = host->HandleNativeMessage(uMsg, wParam, lParam, handled);
        if (handled) lRes = r;
        return handled;
    }
    case WM_ERASEBKGND:
        // Reports the background as erased. Paint covers the dirty area itself, and a separate
        // erase would flicker.
        lRes = 1;
        return true;
    case WM_PAINT:
        Paint();
        lRes = 0;
        return true;
    case WM_SIZE:
        // Just marks the layout as stale; the next Paint does the work, so several size changes in
        // a row can share one layout.
        if (m_pRoot) m_pRoot->NeedUpdate();
        m_bUpdateNeeded = true;
        return false;
    case WM_CLOSE: {
        // Leave no hover or click state behind.
        SetFocus(nullptr, false);
        POINT pt = m_ptLastMousePos;
        if (m_pEventHover) SendMouseEvent(m_pEventHover, UIEVENT_MOUSELEAVE, 0, 0, pt);
        m_pEventHover = nullptr;
        // The pressed control gets a button-up although the button was not released, so that it
        // can end its pressed state.
        if (m_pEventClick) SendMouseEvent(m_pEventClick, UIEVENT_BUTTONUP, 0, 0, pt);
        m_pEventClick = nullptr;
        ReleaseCapture();
        return false;
    }
    case WM_MOUSEHOVER: {
        // The pointer rests: the leave is still watched, but slowly (where
        // the system watches it by polling every hover time, as Wine does,
        // a window under a resting pointer would wake every 400 ms). The
        // next move watches with the usual hover time again.
        const bool wasResting = m_bTrackingAtRest;
        TRACKMOUSEEVENT tme = {sizeof(TRACKMOUSEEVENT), TME_HOVER | TME_LEAVE, m_hWndPaint, kRestingTrackMs};
        // If tracking could not be started, both flags end up false and the next mouse move tries
        // again.
        m_bMouseTracking = ::TrackMouseEvent(&tme) != FALSE;
        m_bTrackingAtRest = m_bMouseTracking;
        if (wasResting) return false;  // the slow watch came round: nothing new under the pointer
        POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        CControlUI* c = FindControl(pt);
        if (!c) return false;
        if (m_pEventHover) SendMouseEvent(m_pEventHover, UIEVENT_MOUSEHOVER, wParam, lParam, pt);
        CDuiString tip = c->GetToolTip();
        if (tip.IsEmpty()) return false;
        // The tooltip window is created at the first tip and reused. It is a tracking tooltip, so
        // it is placed, shown and hidden by the messages sent here.
        if (!m_hwndTooltip) {
            // The tooltip class is the common controls' own: they register it
            // when they are loaded, which a program may do only now.
            INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_WIN95_CLASSES};
            ::InitCommonControlsEx(&controls);
            m_hwndTooltip = ::CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                              m_hWndPaint, nullptr, GetInstance(), nullptr);
            m_ToolTip = {};
            m_ToolTip.cbSize = sizeof(TOOLINFOW);
            m_ToolTip.uFlags = TTF_IDISHWND | TTF_TRACK | TTF_ABSOLUTE;
            m_ToolTip.hwnd = m_hWndPaint;
            m_ToolTip.uId = reinterpret_cast<UINT_PTR>(m_hWndPaint);
            ::SendMessageW(m_hwndTooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&m_ToolTip));
        }
        // m_ToolTip keeps a pointer to the text and is sent again after this case has returned, so
        // the string has to outlive the local tip.
        static CDuiString s_tip;
        s_tip = tip;
        m_ToolTip.lpszText = const_cast<LPWSTR>(s_tip.GetData());
        m_ToolTip.rect = c->GetPos();
        ::SendMessageW(m_hwndTooltip, TTM_SETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&m_ToolTip));
        // The tip goes 12 pixels right of and 18 below the pointer, in screen coordinates: a
        // pointer at (300, 150) on the screen puts it at (312, 168).
        POINT screen = pt;
        ::ClientToScreen(m_hWndPaint, &screen);
        ::SendMessageW(m_hwndTooltip, TTM_TRACKPOSITION, 0, MAKELPARAM(screen.x + 12, screen.y + 18));
        ::SendMessageW(m_hwndTooltip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&m_ToolTip));
        return false;
    }
    case WM_MOUSELEAVE: {
        m_bMouseTracking = m_bTrackingAtRest = false;
        if (m_hwndTooltip) ::SendMessageW(m_hwndTooltip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&m_ToolTip));
        // During a press the hover stays as it is, because the pressed control still receives the
        // moves.
        if (!m_pEventClick) SetHover(nullptr, m_ptLastMousePos);
        return false;
    }
    case WM_MOUSEMOVE: {
        // TrackMouseEvent requests run out once they have fired, so tracking is renewed on the
        // first move after a leave or a rest. Other moves skip the call.
        if (!m_bMouseTracking || m_bTrackingAtRest) {
            TRACKMOUSEEVENT tme = {sizeof(TRACKMOUSEEVENT), TME_HOVER | TME_LEAVE, m_hWndPaint, HOVER_DEFAULT};
            ::TrackMouseEvent(&tme);
            m_bMouseTracking = true;
            m_bTrackingAtRest = false;
        }
        POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        m_ptLastMousePos = pt;
        CControlUI* c = FindControl(pt);
        // A control that belongs to another manager is treated as if nothing were under the
        // pointer.
        if (c && c->GetManager() != this) c = nullptr;
        // While a control is pressed it gets every move, even those outside its bounds, and the
        // hover does not change.
        if (m_pEventClick) {
            SendMouseEvent(m_pEventClick, UIEVENT_MOUSEMOVE, wParam, lParam, pt);
        } else {
            SetHover(c, pt);
            if (c) SendMouseEvent(c, UIEVENT_MOUSEMOVE, wParam, lParam, pt);
        }
        return false;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        ::SetFocus(m_hWndPaint);
        POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        m_ptLastMousePos = pt;
        CControlUI* c = FindControl(pt);
        if (!c || c->GetManager() != this) return false;
        m_pEventClick = c;
        SetCapture();
        // Setting the focus runs event handlers, which may destroy the control or end the press.
        // The token can still be read after the control is gone, so it is tested before c is used
        // again.
        auto alive = c->GetAliveToken();
        if (c->IsEnabled()) c->SetFocus();  // a press focuses enabled controls only
        if (*alive && m_pEventClick == c)
            SendMouseEvent(c, uMsg == WM_LBUTTONDOWN ? UIEVENT_BUTTONDOWN : UIEVENT_DBLCLICK, wParam, lParam, pt);
        return false;
    }
    case WM_LBUTTONUP: {
        POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        m_ptLastMousePos = pt;
        ReleaseCapture();
        // The press is cleared before the event goes out, so a handler that starts other input
        // does not find it still active. The event goes to the pressed control wherever the
        // pointer is now, and ptMouse tells it the place.
        CControlUI* c = m_pEventClick;
        m_pEventClick = nullptr;
        if (c) SendMouseEvent(c, UIEVENT_BUTTONUP, wParam, lParam, pt);
        return false;
    }
    case WM_RBUTTONDOWN: {
        POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        m_ptLastMousePos = pt;
        CControlUI* c = FindControl(pt);
        if (!c || c->GetManager() != this) return false;
        m_pEventRClick = c;
        SendMouseEvent(c, UIEVENT_RBUTTONDOWN, wParam, lParam, pt);
        return false;
    }
    case WM_RBUTTONUP: {
        POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        m_ptLastMousePos = pt;
        CControlUI* c = m_pEventRClick;
        // As with the left button, the member is emptied before the handler runs.
        m_pEventRClick = nullptr;
        if (c) SendMouseEvent(c, UIEVENT_RBUTTONUP, wParam, lParam, pt);
        return false;
    }
    case WM_CONTEXTMENU: {
        // This message and WM_MOUSEWHEEL give screen coordinates, unlike the other mouse messages,
        // so they are converted before the hit test.
        POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ::ScreenToClient(m_hWndPaint, &pt);
        CControlUI* c = FindControl(pt);
        if (c && c->GetManager() == this) SendMouseEvent(c, UIEVENT_CONTEXTMENU, wParam, lParam, pt);
        return false;
    }
    case WM_MOUSEWHEEL: {
        POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ::ScreenToClient(m_hWndPaint, &pt);
        m_ptLastMousePos = pt;
        CControlUI* c = FindControl(pt);
        if (!c || c->GetManager() != this) return false;
        SendMouseEvent(c, UIEVENT_SCROLLWHEEL, wParam, lParam, pt);
        lRes = 0;
        return true;
    }
    case WM_SETCURSOR: {
        // Borders and caption keep the system's cursors.
        if (LOWORD(lParam) != HTCLIENT) return false;
        POINT pt;
        ::GetCursorPos(&pt);
        ::ScreenToClient(m_hWndPaint, &pt);
        CControlUI* c = FindControl(pt);
        // Controls without this flag do not get the event, and the cursor is left to further
        // processing.
        if (!c || !(c->GetControlFlags() & UIFLAG_SETCURSOR)) return false;
        SendMouseEvent(c, UIEVENT_SETCURSOR, wParam, lParam, pt);
        lRes = TRUE;
        return true;
    }
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN: {
        // Keys go to the focused control, not to the one under the pointer; without a focus they
        // are dropped here.
        if (!m_pFocus) return false;
        TEventUI event;
        event.Type = uMsg == WM_KEYDOWN ? UIEVENT_KEYDOWN : uMsg == WM_KEYUP ? UIEVENT_KEYUP
                   : uMsg == WM_CHAR ? UIEVENT_CHAR : UIEVENT_SYSKEY;
        event.pSender = m_pFocus;
        event.chKey = static_cast<wchar_t>(wParam);
        event.wParam = wParam;
        event.lParam = lParam;
        event.ptMouse = m_ptLastMousePos;
        event.dwTimestamp = ::GetTickCount();
        m_pFocus->Event(event);
        return false;
    }
    default:
        return false;
    }
}

}  // namespace DuiLib
