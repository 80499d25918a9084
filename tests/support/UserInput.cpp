#include "support/UserInput.h"

#include <vector>

using namespace DuiLib;

namespace {

LPARAM PointParam(POINT pt)
{
    return MAKELPARAM(static_cast<short>(pt.x), static_cast<short>(pt.y));
}

bool OwnWindow(HWND window)
{
    return window && ::GetWindowThreadProcessId(window, nullptr) == ::GetCurrentThreadId();
}

// The visible top-level windows of this thread, topmost first. Windows of
// other programs (other test runs on the same display) are left out, so
// that they never take a test's input.
BOOL CALLBACK CollectOwnWindow(HWND window, LPARAM list)
{
    if (OwnWindow(window) && ::IsWindowVisible(window))
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    return TRUE;
}

// The deepest visible, enabled child of `window` at the screen point.
HWND DeepestChild(HWND window, POINT screen)
{
    for (;;) {
        POINT client = screen;
        ::ScreenToClient(window, &client);
        HWND child = ::ChildWindowFromPointEx(window, client, CWP_SKIPINVISIBLE | CWP_SKIPDISABLED | CWP_SKIPTRANSPARENT);
        if (!child || child == window)
            return window;
        window = child;
    }
}

}  // namespace

POINT UserInput::At(CControlUI* control, double fx, double fy)
{
    if (!control || !control->GetManager())
        return {-1, -1};
    const RECT rc = control->GetPos();
    // 0 and 1 are the first and the last pixel; other fractions reach out.
    POINT pt = {rc.left + static_cast<LONG>((rc.right - rc.left - 1) * fx + 0.5),
                rc.top + static_cast<LONG>((rc.bottom - rc.top - 1) * fy + 0.5)};
    ::ClientToScreen(control->GetManager()->GetPaintWindow(), &pt);
    return pt;
}

POINT UserInput::At(CPaintManagerUI& pm, const wchar_t* name, double fx, double fy)
{
    return At(pm.FindControl(name), fx, fy);
}

HWND UserInput::Target(POINT screen, POINT& client) const
{
    HWND target = ::GetCapture();
    if (!OwnWindow(target)) {
        std::vector<HWND> windows;
        ::EnumWindows(CollectOwnWindow, reinterpret_cast<LPARAM>(&windows));
        target = nullptr;
        for (HWND window : windows) {
            RECT rc;
            ::GetWindowRect(window, &rc);
            if (!::PtInRect(&rc, screen))
                continue;
            // A disabled window (the owner of a modal dialog) takes no input.
            if (!::IsWindowEnabled(window))
                return nullptr;
            target = DeepestChild(window, screen);
            break;
        }
        if (!target || ::SendMessageW(target, WM_NCHITTEST, 0, PointParam(screen)) != HTCLIENT)
            return nullptr;
    }
    client = screen;
    ::ScreenToClient(target, &client);
    return target;
}

WPARAM UserInput::Keys() const
{
    return (m_left ? MK_LBUTTON : 0) | (m_right ? MK_RBUTTON : 0);
}

bool UserInput::Deliver(POINT screen, UINT message, WPARAM keys, int wheelDelta)
{
    ::SetCursorPos(screen.x, screen.y);
    Settle();  // what the system makes of the cursor's move comes first
    POINT client = {};
    HWND target = Target(screen, client);
    if (!target)
        return false;
    if (message == WM_MOUSEWHEEL)
        ::PostMessageW(target, message, MAKEWPARAM(keys, wheelDelta), PointParam(screen));
    else
        ::PostMessageW(target, message, keys, PointParam(client));
    Settle();
    return true;
}

bool UserInput::Move(POINT screen)
{
    return Deliver(screen, WM_MOUSEMOVE, Keys());
}

bool UserInput::Press(POINT screen, Button button)
{
    (button == Button::Left ? m_left : m_right) = true;
    return Deliver(screen, button == Button::Left ? WM_LBUTTONDOWN : WM_RBUTTONDOWN, Keys());
}

bool UserInput::Release(POINT screen, Button button)
{
    (button == Button::Left ? m_left : m_right) = false;
    return Deliver(screen, button == Button::Left ? WM_LBUTTONUP : WM_RBUTTONUP, Keys());
}

bool UserInput::Click(POINT screen, Button button)
{
    const bool moved = Move(screen);
    const bool pressed = Press(screen, button);
    const bool released = Release(screen, button);
    return moved && pressed && released;
}

bool UserInput::Drag(POINT from, POINT to, int steps)
{
    bool ok = Move(from) && Press(from);
    steps = steps < 1 ? 1 : steps;
    for (int i = 1; i <= steps; ++i) {
        const POINT at = {from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps};
        ok = Move(at) && ok;
    }
    return Release(to) && ok;
}

bool UserInput::Wheel(POINT screen, int notches)
{
    return Move(screen) && Deliver(screen, WM_MOUSEWHEEL, Keys(), notches * WHEEL_DELTA);
}

namespace {

LPARAM ScanParam(UINT virtualKey)
{
    return static_cast<LPARAM>(::MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC)) << 16;
}

// The thread's key state as the system keeps it for a key going down or up.
void SetKeyDown(UINT virtualKey, bool down)
{
    BYTE state[256] = {};
    ::GetKeyboardState(state);
    state[virtualKey & 0xFF] = down ? 0x80 : 0;
    ::SetKeyboardState(state);
}

}  // namespace

bool UserInput::KeyDown(UINT virtualKey)
{
    HWND focus = ::GetFocus();
    if (!OwnWindow(focus))
        return false;
    SetKeyDown(virtualKey, true);
    ::PostMessageW(focus, WM_KEYDOWN, virtualKey, ScanParam(virtualKey) | 1);
    Settle();
    return true;
}

bool UserInput::KeyUp(UINT virtualKey)
{
    SetKeyDown(virtualKey, false);
    HWND focus = ::GetFocus();  // the key may have moved the focus
    if (OwnWindow(focus))
        ::PostMessageW(focus, WM_KEYUP, virtualKey, ScanParam(virtualKey) | 1 | 0xC0000000);
    Settle();
    return true;
}

bool UserInput::Key(UINT virtualKey)
{
    return Chord({virtualKey});
}

bool UserInput::Chord(const std::vector<UINT>& virtualKeys)
{
    std::vector<UINT> down;
    bool ok = true;
    for (UINT key : virtualKeys) {
        if (!KeyDown(key)) {
            ok = false;
            break;
        }
        down.push_back(key);
    }
    for (auto it = down.rbegin(); it != down.rend(); ++it)
        KeyUp(*it);
    return ok && !down.empty();
}

bool UserInput::Type(const std::wstring& text)
{
    for (wchar_t ch : text) {
        HWND focus = ::GetFocus();
        if (!OwnWindow(focus))
            return false;
        ::PostMessageW(focus, WM_CHAR, ch, 1);
        Settle();
    }
    return true;
}

void UserInput::Settle()
{
    // Twice: a message handled in the first round may post more, and a
    // popup opened by it paints and lays out in the second.
    for (int round = 0; round < 2; ++round) {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (CPaintManagerUI::TranslateMessage(&msg))
                continue;
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}
