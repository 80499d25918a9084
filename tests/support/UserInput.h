#pragma once
// UserInput: acts on the application's windows as a user does, with the
// pointer and the keys, for tests of windows.
//
// Each step is the window message the system delivers for it, given to the
// window the system would choose: the window holding the capture, else the
// topmost window under the point, asked for its hit test (so a drop-down list
// or an owned dialog lying over a control gets the press, and a window that
// is under another one gets nothing). The cursor is put at the point first
// (handlers that ask GetCursorPos see it), and the thread's messages are
// dispatched after each step, so a capture taken, a popup opened or a
// message posted by one step is in force for the next.
//
//   UserInput user;
//   user.Click(UserInput::At(pm, L"btn_Mouse_SelProfile"));
//   user.Drag(UserInput::At(slider), UserInput::At(slider, 0.9, 0.5));
//   user.Key(VK_DOWN);
//
// Every step returns false when the point lies on no window of this thread or
// outside the client area of the window there (a user would have hit
// another program or a title bar).
#include "ui/UIlib.h"

#include <windows.h>

#include <string>
#include <vector>

class UserInput {
public:
    enum class Button { Left, Right };

    // The screen point of a control, at a fraction of its rectangle (its
    // centre by default; 0 and 1 are its first and last pixel, fractions
    // beyond them points outside); {-1, -1} for a missing control.
    static POINT At(DuiLib::CControlUI* control, double fx = 0.5, double fy = 0.5);
    static POINT At(DuiLib::CPaintManagerUI& pm, const wchar_t* name, double fx = 0.5, double fy = 0.5);

    bool Move(POINT screen);
    bool Press(POINT screen, Button button = Button::Left);
    bool Release(POINT screen, Button button = Button::Left);
    // Move there, press and release.
    bool Click(POINT screen, Button button = Button::Left);
    // Press at `from`, move in `steps` even steps to `to`, release there.
    bool Drag(POINT from, POINT to, int steps = 4);
    // Turns the wheel by `notches` (positive: away from the user).
    bool Wheel(POINT screen, int notches);

    // Press and release of a virtual key, to the window with the keyboard
    // focus (the message loop makes the characters of printable keys).
    bool Key(UINT virtualKey);
    // A key pressed while others are held, e.g. Chord({VK_CONTROL, 'A'}) or
    // Chord({VK_SHIFT, VK_TAB}): each is pressed in turn and released in
    // the reverse order, and the thread's key state says which are down
    // (as GetKeyState asks).
    bool Chord(const std::vector<UINT>& virtualKeys);
    // The characters of `text` typed into the window with the focus.
    bool Type(const std::wstring& text);

    // Dispatches the thread's pending messages (done after every step) as
    // the program's message loops do: the windows' message filters first.
    static void Settle();

private:
    // The window that gets pointer input at `screen`, with the point in its
    // client coordinates; null when none would (see above).
    HWND Target(POINT screen, POINT& client) const;
    bool Deliver(POINT screen, UINT message, WPARAM keys, int wheelDelta = 0);
    WPARAM Keys() const;
    bool KeyDown(UINT virtualKey);
    bool KeyUp(UINT virtualKey);

    bool m_left = false;
    bool m_right = false;
};
