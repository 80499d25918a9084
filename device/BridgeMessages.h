#pragma once
// The texts of the bridge's messages: the requests the program sends, and the
// replies and publications it takes apart. Everything from the bridge is
// outside input: a message of the wrong shape, a code that is no whole number
// or a data text that is too long is refused (and traced), never used.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

// Messages above this size are dropped when they arrive; the link stays up.
constexpr size_t kBridgeMaxFrameSize = 64 * 1024;

// A request object: the text under `key`, then the operation code (compact,
// keys in ascending order). Nothing when the text is not valid UTF-8.
std::optional<std::string> BridgeRequestText(const char* key, const std::string& text, int operation);

// What a reply to a report asks of the sender.
struct BridgeReplyOutcome {
    bool taken = false;
    std::optional<std::pair<int32_t, std::string>> status;  // WM_BridgeStatus to send
};
BridgeReplyOutcome InterpretBridgeReply(const std::string& text);

// One body frame of a publication, taken apart.
struct BridgePublication {
    enum class Kind {
        Malformed,  // dropped (too large, not JSON, or a malformed field)
        Heartbeat,
        Other,      // well formed, but no status report
        Status,     // a status report: `code` and `data` for WM_BridgeStatus
    };
    Kind kind = Kind::Malformed;
    int32_t code = 0;
    std::string data;
};
BridgePublication DecodeBridgePublication(const std::string& frame);
