/*
 * Builds the JSON text of outgoing requests and turns replies and publications into plain structs
 * that hold no JSON. Incoming text is parsed by ParseJsonGuarded, then checked for the keys it
 * needs, then each value used is checked for its type before it reaches the result. Nothing is
 * kept between calls. A message that is refused comes back as the struct's default: a reply not
 * taken, or a publication of kind Malformed.
 */
#include "device/BridgeMessages.h"

#include "base/JsonGuard.h"
#include "base/StringHelpers.h"
#include "base/Trace.h"
#include "device/BridgeLink.h"

#include <nlohmann/json.hpp>

namespace {

using json = nlohmann::json;

constexpr int kHeartbeatOperation = 1024;
constexpr int kSuccess = 200;
constexpr int kFailure = 500;

// The string or null value `key` of a bridge message, bounded in length;
// nothing when the value has another type or is too long.
std::optional<std::string> DataText(const json& message, const char* key)
{
    // at throws when the key is missing, so callers test contains first; DecodeBridgePublication
    // has no catch of its own.
    const json& value = message.at(key);
    // Null counts as an empty text, which keeps the message; an empty optional makes the caller
    // refuse it.
    if (value.is_null())
        return std::string();
    if (!value.is_string())
        return std::nullopt;
    const std::string& text = value.get_ref<const std::string&>();
    // The size counts UTF-8 bytes, not characters: 1024 bytes pass, 1025 do not.
    if (text.size() > kBridgeMaxDataLength)
        return std::nullopt;
    return text;
}

// Codes are whole numbers: 2.5 is no code.
std::optional<int32_t> IntegerValue(const json& value)
{
    // The float test comes first, so even 200.0 is refused although its value is whole.
    return value.is_number_float() ? std::nullopt : JsonToInt32(value);
}

// The publication as parsed: nothing (traced) when it is dropped.
std::optional<json> ParsePublication(const std::string& frame)
{
    // Checked before parsing, so an oversized frame costs no parse.
    if (frame.size() > kBridgeMaxFrameSize) {
        Trace("bridge: publication too large; dropped\n");
        return std::nullopt;
    }
    json message;
    std::string parseError;
    if (!ParseJsonGuarded(frame, message, parseError)) {
        Trace("bridge: publication that is not JSON dropped\n");
        return std::nullopt;
    }
    // After this test the caller can read OperationCode with at without risking an exception.
    if (!message.is_object() || !message.contains("OperationCode")) {
        Trace("bridge: publication without OperationCode dropped\n");
        return std::nullopt;
    }
    return message;
}

} // namespace

std::optional<std::string> BridgeRequestText(const char* key, const std::string& text, int operation)
{
    // dump throws on text that is not valid UTF-8. Key "DeviceName", text "A,B" and operation 1
    // give {"DeviceName":"A,B","OperationCode":1}.
    try {
        json body;
        body[key] = text;
        body["OperationCode"] = operation;
        return body.dump();
    } catch (const json::exception& error) {
        Trace(std::string("bridge: ") + error.what() + "\n");
        return std::nullopt;
    }
}

BridgeReplyOutcome InterpretBridgeReply(const std::string& text)
{
    BridgeReplyOutcome outcome;
    json reply;
    std::string parseError;
    if (!ParseJsonGuarded(text, reply, parseError)) {
        Trace("bridge: " + parseError + "\n");
        return outcome;
    }
    try {
        if (!reply.is_object() || !reply.contains("StatusCode"))
            return outcome;
        const std::optional<int32_t> code = IntegerValue(reply.at("StatusCode"));
        if (!code) {
            Trace("bridge: reply StatusCode is not a number\n");
            return outcome;
        }
        // 200 and 500 are settled before the other fields are looked at, so neither yields a
        // status, even when StatusMessage and Data are present.
        if (*code == kSuccess) {
            Trace(L"发送成功");
            outcome.taken = true;
            return outcome;
        }
        if (*code == kFailure) {
            Trace(L"发送失败");
            return outcome;
        }
        // Any other code counts as taken. Code 2 with a string StatusMessage and a null Data gives
        // the status (2, ""); code 2 without those keys gives no status; a malformed field refuses
        // the reply.
        if (reply.contains("StatusMessage") && reply.contains("Data")) {
            const std::optional<std::string> data = DataText(reply, "Data");
            if (!reply.at("StatusMessage").is_string() || !data) {
                Trace("bridge: reply with a malformed StatusMessage or Data\n");
                return outcome;
            }
            outcome.status.emplace(*code, *data);
        }
        Trace(L"发送成功");
        outcome.taken = true;
    } catch (const json::exception& error) {
        Trace(std::string("bridge: ") + error.what() + "\n");
    }
    return outcome;
}

BridgePublication DecodeBridgePublication(const std::string& frame)
{
    BridgePublication publication;
    const std::optional<json> message = ParsePublication(frame);
    if (!message)
        return publication;
    const std::optional<int32_t> operation = IntegerValue(message->at("OperationCode"));
    if (!operation) {
        Trace("bridge: publication with a malformed OperationCode dropped\n");
        return publication;
    }
    // Heartbeats return before the frame is traced below, so they do not fill the trace.
    if (*operation == kHeartbeatOperation) {
        publication.kind = BridgePublication::Kind::Heartbeat;
        return publication;
    }
    Trace(AnsiToWide(frame) + L"\n");
    // A missing field makes the message Other, while a field of the wrong type, tested further
    // down, leaves it Malformed.
    if (!message->contains("StatusCode") || !message->contains("StatusMessage") || !message->contains("Data")) {
        publication.kind = BridgePublication::Kind::Other;
        return publication;
    }
    const std::optional<int32_t> code = IntegerValue(message->at("StatusCode"));
    const std::optional<std::string> data = DataText(*message, "Data");
    if (!code || !data || !message->at("StatusMessage").is_string()) {
        Trace("bridge: status report with a malformed field dropped\n");
        return publication;
    }
    // Set only after every check, so kind Status guarantees a usable code and data.
    publication.kind = BridgePublication::Kind::Status;
    publication.code = *code;
    publication.data = *data;
    return publication;
}
