#pragma once
// A window that stands in for the main window: it records every program
// message (above WM_USER) sent or posted to it, on the thread that made it,
// and answers each with 0 (or with what an installed handler returns).
// WM_BridgeStatus's statuses are taken and released as the main window does
// (TakeBridgeStatuses): one record per status, with its code and text.
//
//   MessageRecorderWindow window;                    // message-only window
//   StartSomethingThatPostsTo(window.Handle());
//   ASSERT_TRUE(window.WaitForMessage(WM_DeviceProfile));
//   EXPECT_EQ(window.Messages()[0].wParam, 2u);
//
// A popup (MessageRecorderWindow::Kind::Popup) is a real top-level window,
// never shown, for dialogs that need an owner.
#include "support/PumpMessages.h"

#include <windows.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

struct RecordedMessage {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;        // for WM_BridgeStatus: the status code
    bool hasText = false;     // WM_BridgeStatus carried a text (wParam was not 0)
    std::wstring text;        // that text
    bool operator==(const RecordedMessage&) const = default;
};
std::ostream& operator<<(std::ostream& out, const RecordedMessage& m);

class MessageRecorderWindow {
public:
    enum class Kind { MessageOnly, Popup };
    using Handler = std::function<LRESULT(UINT message, WPARAM wParam, LPARAM lParam)>;

    explicit MessageRecorderWindow(Kind kind = Kind::MessageOnly);
    ~MessageRecorderWindow();  // releases the texts of WM_BridgeStatus still queued
    MessageRecorderWindow(const MessageRecorderWindow&) = delete;
    MessageRecorderWindow& operator=(const MessageRecorderWindow&) = delete;

    HWND Handle() const { return m_window; }
    // Called for each program message after it is recorded; its result is
    // the message's result.
    void SetHandler(Handler handler) { m_handler = std::move(handler); }

    const std::vector<RecordedMessage>& Messages() const { return m_messages; }
    // The messages recorded so far, which are forgotten.
    std::vector<RecordedMessage> Take();
    size_t Count(UINT message) const;
    // WM_BridgeStatus messages with this status code.
    size_t CountOf(LPARAM statusCode) const;

    // Pump the thread's messages until the condition holds; false after bound.
    bool WaitForMessages(size_t count, std::chrono::milliseconds bound = std::chrono::milliseconds(10000));
    bool WaitForMessage(UINT message, std::chrono::milliseconds bound = std::chrono::milliseconds(10000));
    bool WaitForStatus(LPARAM statusCode, std::chrono::milliseconds bound = std::chrono::milliseconds(10000));

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND m_window = nullptr;
    Handler m_handler;
    std::vector<RecordedMessage> m_messages;
};
