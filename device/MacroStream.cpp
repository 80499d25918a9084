/*
 * Converts macros to and from the device's byte stream and moves that stream in 32-byte chunks.
 * The stream opens with the repeat count and the number of event bytes, both low byte first,
 * followed by events of varying length. UploadMacro builds the whole stream before it sends
 * anything; DownloadMacro learns the length from the first chunk, fetches the rest and decodes it.
 * Both hold the exchange lock across all chunks, so no other exchange under that lock can come
 * between them.
 */
#include "device/MacroStream.h"

#include "device/DeviceKeyEncoding.h"
#include "device/HidMailbox.h"
#include "device/HidTransport.h"

#include <algorithm>

namespace {

constexpr size_t kStreamHeader = 4;
constexpr size_t kChunk = kCommandDataMax;

// A delay longer than 24 bits can hold is sent as the longest one.
void PutDelay24(std::vector<uint8_t>& out, uint32_t value)
{
    value = std::min<uint32_t>(value, 0xFFFFFF);
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>(value >> 8 & 0xFF));
    out.push_back(static_cast<uint8_t>(value >> 16 & 0xFF));
}

void PutSigned16(std::vector<uint8_t>& out, int32_t value)
{
    // Two's complement, low byte first: -2 is sent as FE FF.
    const uint16_t bits = static_cast<uint16_t>(value);
    out.push_back(static_cast<uint8_t>(bits & 0xFF));
    out.push_back(static_cast<uint8_t>(bits >> 8));
}

bool IsKeyCode(uint8_t code)
{
    return code >= kStepKeyFirst && code <= kDeviceKeyLast;
}

// Appends one event; returns the number of bytes after its code.
size_t PutEvent(std::vector<uint8_t>& out, const MacroData& macro, int step, size_t previousTail)
{
    const uint8_t code = macro.macVal[step];
    const uint8_t state = macro.macSta[step];
    const uint32_t delay = macro.macDly[step];
    const size_t start = out.size();
    out.push_back(code);
    // Bit 7 of the byte after a key code marks a release and the low seven bits hold the delay, so
    // a release with delay 100 is 0xE4. Longer delays fill the seven bits and put the rest behind
    // an 0xFF marker: a press with 300 gives 7F FF AD 00 00.
    if (IsKeyCode(code)) {
        const bool press = state == kStatePress;
        if (delay <= 127) {
            out.push_back(static_cast<uint8_t>(delay + (press ? 0 : 0x80)));
        } else {
            out.push_back(press ? 0x7F : 0xFF);
            out.push_back(0xFF);
            PutDelay24(out, delay - 127);
        }
    } else if (code == kDeviceStepDpi) {
        out.push_back(static_cast<uint8_t>(macro.extVal[step].x & 0xFF));
        if (delay != 0) {
            out.push_back(0xFF);
            PutDelay24(out, delay);
        }
    } else if (code == kDeviceStepMove) {
        int32_t x = macro.extVal[step].x;
        int32_t y = macro.extVal[step].y;
        if (state == kStateMoveLeftUp || state == kStateMoveLeftDown)
            x = -x;
        if (state == kStateMoveLeftUp || state == kStateMoveRightUp)
            y = -y;
        // Up to 255 the delay fits this byte; 300 is sent as FF here and as FF 2D 00 00 after the
        // coordinates, where 2D is the remaining 45.
        out.push_back(static_cast<uint8_t>(delay <= 255 ? delay : 0xFF));
        PutSigned16(out, x);
        PutSigned16(out, y);
        if (delay > 255) {
            out.push_back(0xFF);
            PutDelay24(out, delay - 255);
        }
    } else {
        out.insert(out.end(), previousTail, 0);
    }
    return out.size() - start - 1;
}

}  // namespace

std::vector<uint8_t> BuildMacroStream(const MacroData& macro)
{
    std::vector<uint8_t> stream = {static_cast<uint8_t>(macro.macRpt & 0xFF),
                                   static_cast<uint8_t>(macro.macRpt >> 8), 0, 0};
    size_t tail = 0;
    for (int step = 0; step < macro.StepCount(); ++step)
        tail = PutEvent(stream, macro, step, tail);
    const size_t events = stream.size() - kStreamHeader;
    // The byte count is known only now, so the zeros put in at the start are replaced; the
    // header's own four bytes are not counted.
    stream[2] = static_cast<uint8_t>(events & 0xFF);
    stream[3] = static_cast<uint8_t>(events >> 8 & 0xFF);
    return stream;
}

int32_t UploadMacro(uint8_t slot, const MacroData& macro)
{
    if (slot >= kDeviceMacroSlots)
        return 0;
    const std::vector<uint8_t> stream = BuildMacroStream(macro);
    // Checked before the first chunk goes out, so a macro that is too long leaves the slot as it
    // was.
    if (stream.size() > kMacroStreamMax)
        return -1;
    HidExchangeGuard exchange(HidExchangeLock());
    // A stream of 70 bytes goes out as 32, 32 and 6 bytes at offsets 0, 32 and 64.
    for (size_t offset = 0; offset < stream.size(); offset += kChunk) {
        const size_t count = std::min(kChunk, stream.size() - offset);
        // A failed chunk leaves the slot damaged: stop and report it.
        if (!SendCommand(kCmdMacro, slot, static_cast<int32_t>(offset), static_cast<int32_t>(count),
                         stream.data() + offset))
            return 0;
    }
    return 1;
}

MacroData DecodeMacroStream(const uint8_t* stream, size_t length)
{
    MacroData macro;
    if (length < kStreamHeader)
        return macro;
    macro.macRpt = static_cast<uint16_t>(stream[0] | stream[1] << 8);
    auto delay24 = [&](size_t at) {
        return static_cast<uint32_t>(stream[at] | stream[at + 1] << 8 | stream[at + 2] << 16);
    };
    size_t pos = kStreamHeader;
    int step = 0;
    while (pos < length && step < kMacroMaxSteps) {
        const uint8_t code = stream[pos];
        size_t size = 2;
        // An event needs at least one byte after its code; a lone code at the end is dropped.
        if (pos + 1 >= length)
            break;
        macro.macVal[step] = code;
        const uint8_t next = stream[pos + 1];
        if (IsKeyCode(code)) {
            macro.macSta[step] = (next & 0x80) ? kStateRelease : kStatePress;
            macro.macDly[step] = next & 0x7F;
            if (pos + 5 < length && stream[pos + 2] == 0xFF) {
                macro.macDly[step] += delay24(pos + 3);
                size = 6;
            }
            ++macro.num;
        } else if (code == kDeviceStepDpi) {
            macro.extVal[step].x = next;
            if (pos + 5 < length && stream[pos + 2] == 0xFF) {
                macro.macDly[step] = delay24(pos + 3);
                size = 6;
            }
            ++macro.num;
            ++macro.numCpi;
        } else if (code == kDeviceStepMove) {
            if (pos + 5 >= length)
                break;
            macro.macDly[step] = next;
            macro.extVal[step].x = static_cast<uint16_t>(stream[pos + 2] | stream[pos + 3] << 8);
            macro.extVal[step].y = static_cast<uint16_t>(stream[pos + 4] | stream[pos + 5] << 8);
            size = 6;
            if (pos + 9 < length && stream[pos + 6] == 0xFF) {
                macro.macDly[step] += delay24(pos + 7);
                size = 10;
            }
            ++macro.num;
            ++macro.numXY;
        }
        pos += size;
        ++step;
    }
    return macro;
}

bool DownloadMacro(uint8_t slot, MacroData& out)
{
    // Cleared first and assigned only after the last chunk, so a failed download leaves an empty
    // macro.
    out = MacroData();
    if (slot >= kDeviceMacroSlots)
        return false;
    HidExchangeGuard exchange(HidExchangeLock());
    uint8_t answer[kCommandReportSize];
    if (!PollingRead(ReadRequest(kCmdMacro), slot, 0, static_cast<int32_t>(kChunk), answer))
        return false;
    // Stream data starts at byte 9 of the answer, and the count there leaves out the header: 70
    // event bytes make a total of 74 and three chunks.
    const size_t total = (answer[9 + 2] | answer[9 + 3] << 8) + kStreamHeader;
    const size_t chunks = (total + kChunk - 1) / kChunk;
    if (chunks > kMacroStreamMax / kChunk)
        return false;
    std::vector<uint8_t> stream(chunks * kChunk, 0);
    std::copy_n(answer + 9, kChunk, stream.begin());
    for (size_t chunk = 1; chunk < chunks; ++chunk) {
        if (!PollingRead(ReadRequest(kCmdMacro), slot, static_cast<int32_t>(chunk * kChunk),
                         static_cast<int32_t>(kChunk), answer))
            return false;
        std::copy_n(answer + 9, kChunk, stream.begin() + chunk * kChunk);
    }
    // Passing the total instead of the padded buffer size keeps leftover bytes of the last chunk
    // from being decoded as events.
    out = DecodeMacroStream(stream.data(), total);
    return true;
}

// Drops the success flag, so the caller cannot tell a failed transfer from an empty macro.
MacroData DownloadMacro(uint8_t slot)
{
    MacroData macro;
    DownloadMacro(slot, macro);
    return macro;
}
