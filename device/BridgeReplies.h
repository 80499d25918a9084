#pragma once
// What the Bluetooth bridge reports about its device, taken apart: input
// reports (status 0x500..0x5FF) and answers to read requests (0x600..0x6FF).
// The bridge sends each report as text, two hexadecimal digits per byte and a
// blank between bytes.
//
// Everything from the bridge is outside input: a text holding a group that is
// not two hexadecimal digits is refused as a whole, and every value is
// range-checked before it reaches the configuration, the page or the mailbox.
// A report is read into a buffer of 64 bytes: groups beyond it are ignored,
// and the bytes a short text does not reach stay 0.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

class MouseConfig;
struct HidMailbox;

// Largest report the bridge carries, in bytes.
constexpr size_t kBridgeReportCapacity = 64;
// The answer data d0, d1, ... of a read answer start at this byte.
constexpr size_t kAnswerDataOffset = 9;

// The bytes of a report text: groups of two hexadecimal digits (either case)
// separated by blanks (extra blanks are ignored), at most `capacity` of them:
// the groups after those are ignored. Nothing when a group read is not two
// hexadecimal digits.
std::optional<std::vector<uint8_t>> ParseHexText(std::wstring_view text, size_t capacity = kBridgeReportCapacity);

// An input report, zero-filled to 64 bytes; nothing when the text is
// malformed.
std::optional<std::array<uint8_t, kBridgeReportCapacity>> DecodeBridgeInputReport(std::wstring_view text);

// The status answer (command 1).
struct BridgeStatusAnswer {
    int32_t chip = 0;        // sensor chip index
    bool charging = false;   // bit 7 of the battery byte
    int32_t level = 0;       // battery level, 0..100
};

// What a read answer asks of its caller once it has been stored.
enum class BridgeAnswerOutcome {
    Refused,        // malformed, or a value out of range: nothing changed
    NoChange,       // a command whose answer is not kept
    Stored,         // values stored into the target
    Status,         // a status answer: `status` holds it
    DpiTable,       // the DPI table of the current profile was stored
    EffectHeader,   // stored; the effect record must be requested now (the
                    // mailbox holds command 9, read stage 2)
    EffectRecord,   // the lighting block of the current mode was stored
};

struct BridgeAnswerResult {
    BridgeAnswerOutcome outcome = BridgeAnswerOutcome::Refused;
    BridgeStatusAnswer status;
};

// What a read answer may change: the mouse page's configuration and fields,
// and the mailbox (whose sub-command and read stage tell which answer is
// pending). The caller holds the exchange lock around the mailbox.
struct BridgeAnswerTarget {
    MouseConfig& config;
    int32_t& curProfile;            // the page's current profile
    uint16_t* deviceSyncIds;        // the page's four profile sync ids of the device
    int32_t& curLedMode;            // the page's current lighting mode
    HidMailbox& mailbox;
};

// Takes a read answer for `command` (the status code's low four bits) apart
// and stores it into `target`.
BridgeAnswerResult ApplyBridgeReadAnswer(std::wstring_view text, int32_t command, BridgeAnswerTarget& target);
