/*
 * Creates a real window and keeps the application messages sent to it for tests to compare. The
 * window's user data holds the object's address, which is how the static procedure finds the
 * instance. Other messages get the default handling.
 */
#include "RecordingOwner.h"

#include "base/WindowMessages.h"

RecordingOwner::RecordingOwner()
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = &RecordingOwner::Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"DialogTestOwner";
    // The class stays registered, so for a second owner in the same process this call fails and
    // the window uses the existing class.
    RegisterClassW(&wc);
    hwnd = CreateWindowW(L"DialogTestOwner", L"owner", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr,
                         GetModuleHandleW(nullptr), nullptr);
    // Until this is set, Proc finds no object and passes creation messages on to the default
    // handling.
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

RecordingOwner::~RecordingOwner()
{
    // Cleared first, so messages during destruction no longer reach this object.
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    DestroyWindow(hwnd);
}

std::vector<RecordingOwner::Message> RecordingOwner::Of(UINT id) const
{
    std::vector<Message> found;
    for (const Message& m : messages) {
        if (m.id == id)
            found.push_back(m);
    }
    return found;
}

LRESULT CALLBACK RecordingOwner::Proc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    auto* self = reinterpret_cast<RecordingOwner*>(GetWindowLongPtrW(h, GWLP_USERDATA));
    if (self && m >= WM_USER + 1000 && m <= WM_USER + 1100) {
        Message message{m, w, l, {}};
        // The text is copied now, because the sender's pointer need not outlive the message.
        if (m == WM_ChangeLanguage && w)
            message.text = reinterpret_cast<const wchar_t*>(w);
        self->messages.push_back(message);
        return 0;
    }
    return DefWindowProcW(h, m, w, l);
}
