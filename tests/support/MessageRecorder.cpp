/*
 * Creates a hidden window whose procedure turns program messages into records, which the counting
 * and waiting methods then search. The procedure finds its object through the window's user data.
 * The record list has no lock, because the window procedure runs on the creating thread; the waits
 * must pump on that same thread.
 */
#include "support/MessageRecorder.h"

#include "base/WindowMessages.h"
#include "device/BridgeLink.h"

#include <algorithm>

namespace {

constexpr wchar_t kClassName[] = L"MessageRecorderWindowForTests";

void RegisterClassOnce(WNDPROC procedure)
{
    // The static makes registration happen once per process, as a second one under the same name
    // would fail. The procedure passed on later calls is ignored.
    static const bool registered = [&] {
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = procedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = kClassName;
        return RegisterClassW(&windowClass) != 0;
    }();
    (void)registered;
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const RecordedMessage& m)
{
    // The number is shown as an offset, so WM_USER + 5 prints as WM_USER+5. A text shows only its
    // length, since this narrow stream can't print wide strings.
    out << "{WM_USER+" << (m.message - WM_USER) << ", " << m.wParam << ", " << m.lParam;
    if (m.hasText)
        out << ", text of " << m.text.size() << " characters";
    return out << "}";
}

MessageRecorderWindow::MessageRecorderWindow(Kind kind)
{
    RegisterClassOnce(&MessageRecorderWindow::Procedure);
    if (kind == Kind::Popup)
        m_window = CreateWindowExW(0, kClassName, L"recorder", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
    else
        m_window = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
    // Messages sent during creation arrive before this is set, so Procedure has to cope with a
    // null pointer.
    SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

MessageRecorderWindow::~MessageRecorderWindow()
{
    // Cleared first, because PeekMessageW and DestroyWindow can both call Procedure, which must no
    // longer write to this object.
    SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
    MSG message;
    while (PeekMessageW(&message, m_window, WM_BridgeStatus, WM_BridgeStatus, PM_REMOVE))
        TakeBridgeStatuses(nullptr, message.wParam, message.lParam);
    DestroyWindow(m_window);
}

std::vector<RecordedMessage> MessageRecorderWindow::Take()
{
    std::vector<RecordedMessage> out;
    // The swap leaves the list empty, so later counts and waits see only messages that arrive
    // after this call.
    out.swap(m_messages);
    return out;
}

size_t MessageRecorderWindow::Count(UINT message) const
{
    return static_cast<size_t>(std::count_if(m_messages.begin(), m_messages.end(),
                                             [&](const RecordedMessage& m) { return m.message == message; }));
}

size_t MessageRecorderWindow::CountOf(LPARAM statusCode) const
{
    return static_cast<size_t>(std::count_if(m_messages.begin(), m_messages.end(), [&](const RecordedMessage& m) {
        return m.message == WM_BridgeStatus && m.lParam == statusCode;
    }));
}

bool MessageRecorderWindow::WaitForMessages(size_t count, std::chrono::milliseconds bound)
{
    // Messages recorded before the call count too, back to the last Take.
    return PumpMessagesUntil([&] { return m_messages.size() >= count; }, bound);
}

bool MessageRecorderWindow::WaitForMessage(UINT message, std::chrono::milliseconds bound)
{
    return PumpMessagesUntil([&] { return Count(message) > 0; }, bound);
}

bool MessageRecorderWindow::WaitForStatus(LPARAM statusCode, std::chrono::milliseconds bound)
{
    return PumpMessagesUntil([&] { return CountOf(statusCode) > 0; }, bound);
}

LRESULT CALLBACK MessageRecorderWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Both ends are excluded: 0x401 to 0x7FFF are recorded, while WM_USER itself and WM_APP and
    // above get default handling.
    if (message <= WM_USER || message >= WM_APP)
        return DefWindowProcW(window, message, wParam, lParam);
    auto* self = reinterpret_cast<MessageRecorderWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_BridgeStatus) {
        // One record per status the message brings; the texts are released.
        LRESULT result = 0;
        // The statuses are taken even without an object, so their texts are still released. With
        // codes 3 and 7 in one message, two records are made and the handler's result for 7 is
        // returned.
        for (const BridgeStatusText& status : TakeBridgeStatuses(window, wParam, lParam)) {
            if (!self)
                continue;
            // wParam is stored as 0 because the text it carried has already been taken.
            self->m_messages.push_back({message, 0, status.code, status.hasText, status.text});
            result = self->m_handler ? self->m_handler(message, 0, status.code) : 0;
        }
        return result;
    }
    if (!self)
        return 0;
    // Recorded before the handler runs, so the handler finds this message in Messages().
    self->m_messages.push_back({message, wParam, lParam});
    return self->m_handler ? self->m_handler(message, wParam, lParam) : 0;
}
