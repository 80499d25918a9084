#pragma once
// A message-only window that stands in for the main window in tests of the
// bridge link: it records every WM_BridgeStatus it receives (taking and
// releasing the text the message carries), on the thread that created it.
#include "support/PumpMessages.h"

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

struct BridgeStatusMessage {
    LPARAM statusCode = 0;
    bool hasText = false;  // wParam was not 0
    std::wstring text;
};

class BridgeStatusWindow {
public:
    BridgeStatusWindow();
    ~BridgeStatusWindow();  // releases the texts of messages still queued
    BridgeStatusWindow(const BridgeStatusWindow&) = delete;
    BridgeStatusWindow& operator=(const BridgeStatusWindow&) = delete;

    HWND Handle() const { return m_window; }
    const std::vector<BridgeStatusMessage>& Messages() const { return m_messages; }
    // Pumps until `count` messages were received.
    bool WaitForMessages(size_t count, std::chrono::milliseconds bound = std::chrono::milliseconds(10000));
    // Pumps until a message with `statusCode` was received.
    bool WaitForStatus(LPARAM statusCode, std::chrono::milliseconds bound = std::chrono::milliseconds(10000));
    size_t CountOf(LPARAM statusCode) const;

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND m_window = nullptr;
    std::vector<BridgeStatusMessage> m_messages;
};
