/*
 * Receives bridge status messages on a message-only window and keeps them in order of arrival. The
 * window procedure records each message while a wait function pumps the queue, so a test must wait
 * on the thread that created the object.
 */
#include "support/BridgeStatusWindow.h"

#include "device/BridgeLink.h"
#include "device/WindowMessages.h"

#include <algorithm>

namespace {

constexpr wchar_t kClassName[] = L"BridgeStatusWindowForTests";

void RegisterClassOnce(WNDPROC procedure)
{
    // The initialiser of a static runs once per process; registering the same class name again
    // would fail.
    static const bool registered = [&] {
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = procedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = kClassName;
        return RegisterClassW(&windowClass) != 0;
    }();
    (void)registered;
}

} // namespace

BridgeStatusWindow::BridgeStatusWindow()
{
    RegisterClassOnce(&BridgeStatusWindow::Procedure);
    m_window = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    // Messages sent during creation arrive before this pointer is set, which is why the procedure
    // checks it for null.
    SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

BridgeStatusWindow::~BridgeStatusWindow()
{
    MSG message;
    // Messages still queued carry a text that nobody has taken yet, so it is taken here before the
    // window and its queue entries go.
    while (PeekMessageW(&message, m_window, WM_BridgeStatus, WM_BridgeStatus, PM_REMOVE))
        TakeBridgeStatusText(message.wParam);
    DestroyWindow(m_window);
}

bool BridgeStatusWindow::WaitForMessages(size_t count, std::chrono::milliseconds bound)
{
    return PumpMessagesUntil([&] { return m_messages.size() >= count; }, bound);
}

bool BridgeStatusWindow::WaitForStatus(LPARAM statusCode, std::chrono::milliseconds bound)
{
    return PumpMessagesUntil([&] { return CountOf(statusCode) > 0; }, bound);
}

size_t BridgeStatusWindow::CountOf(LPARAM statusCode) const
{
    return static_cast<size_t>(std::count_if(m_messages.begin(), m_messages.end(),
                                             [&](const BridgeStatusMessage& m) { return m.statusCode == statusCode; }));
}

LRESULT CALLBACK BridgeStatusWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_BridgeStatus) {
        auto* self = reinterpret_cast<BridgeStatusWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        BridgeStatusMessage received;
        received.statusCode = lParam;
        received.hasText = wParam != 0;
        // The text is taken even when there is no object to record it.
        received.text = TakeBridgeStatusText(wParam);
        if (self)
            self->m_messages.push_back(received);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
