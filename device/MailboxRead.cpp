// The read side of the mailbox: polling reads over HID, request-only reads
// through the bridge.
#include "device/BridgeState.h"
#include "device/HidMailbox.h"
#include "device/MacroStream.h"
#include "device/ProtocolSleep.h"

#include <cstring>

namespace {

constexpr int kData = 9;  // first data byte of an answer

bool BridgeMode()
{
    return g_BridgeConnected.load() != 0;
}

// The bridge form of a read: the request only; the answer comes later as a
// bridge status report.
int32_t BridgeRead(uint8_t command, uint8_t argument, int32_t offset, int32_t length,
                   DWORD wait = kPollWait)
{
    SendCommand(command, argument, offset, length, nullptr);
    ProtocolSleep(wait);
    return 1;
}

uint16_t LittleEndian16(const uint8_t* d)
{
    return static_cast<uint16_t>(d[0] | d[1] << 8);
}


int32_t ReadDeviceSetting(HidMailbox& box)
{
    const uint8_t sub = box.subCommand;
    if (sub < 1 || sub > 7)
        return 0;
    static const int32_t kLengths[8] = {0, 8, 1, 2, 2, 1, 1, 1};
    const int32_t length = kLengths[sub];
    if (BridgeMode() && sub != 7)
        return BridgeRead(0x82, sub, 0, length, sub == 1 ? 2 * kPollWait : kPollWait);
    uint8_t answer[kCommandReportSize];
    if (!PollingRead(0x82, sub, 0, length, answer))
        return 0;
    const uint8_t* d = answer + kData;
    switch (sub) {
    case 1:
        for (int k = 0; k < 4; ++k)
            box.syncIds[k] = static_cast<uint16_t>(d[2 * k] << 8 | d[2 * k + 1]);
        break;
    case 2: box.profileIndex = d[0]; break;
    case 3: box.sleepSeconds = LittleEndian16(d); break;
    case 4: box.powerDownSeconds = LittleEndian16(d); break;
    case 5: box.sensorFlags = d[0]; break;
    case 6: box.liftOffCode = d[0]; break;
    case 7: box.chargeCount = d[0]; break;
    }
    return 1;
}

int32_t ReadDpiTable(HidMailbox& box)
{
    if (BridgeMode())
        return BridgeRead(0x86, 0, 0, 20);
    uint8_t answer[kCommandReportSize];
    if (!PollingRead(0x86, 0, 0, 20, answer))
        return 0;
    const uint8_t* d = answer + kData;
    box.dpiEnabledMask = d[0];
    box.dpiStage = d[1];
    for (int k = 0; k < 8; ++k)
        box.dpiValues[k] = LittleEndian16(d + 2 + 2 * k);
    box.dpiRangeBits = LittleEndian16(d + 18);
    return 1;
}

}  // namespace

int32_t PollingRead(uint8_t command, uint8_t argument, int32_t offset, int32_t length,
                    uint8_t* answer)
{
    HidExchangeGuard exchange(HidExchangeLock());
    for (int attempt = 0; attempt < kPollAttempts; ++attempt) {
        SendCommand(command, argument, offset, length, nullptr);
        ProtocolSleep(kPollWait);
        const int32_t ok = ReadFeatureReport(answer);
        if (answer[8] != 0)
            return ok ? 1 : 0;
        ProtocolSleep(kPollWait);
    }
    return 0;
}

int32_t ReadKeyEncoding(uint8_t keyIndex, DeviceKeyEncoding& out, int32_t bank)
{
    const uint8_t command = bank == 0 ? 0x84 : 0x85;
    const uint8_t slots = bank == 0 ? 16 : 2;
    if (keyIndex >= slots)
        return BridgeMode() ? 1 : 0;
    if (BridgeMode())
        return BridgeRead(command, 0, keyIndex * 4, 4);
    uint8_t answer[kCommandReportSize];
    if (!PollingRead(command, 0, keyIndex * 4, 4, answer))
        return 0;
    std::memcpy(out.data(), answer + kData, 4);
    return 1;
}

int32_t ReadDpiColours(uint32_t out[8])
{
    if (BridgeMode())
        return BridgeRead(0x87, 0, 0, 24);
    uint8_t answer[kCommandReportSize];
    if (!PollingRead(0x87, 0, 0, 24, answer))
        return 0;
    for (int k = 0; k < 8; ++k)
        out[k] = WireColour(answer + kData + 3 * k);
    return 1;
}

int32_t ReadLightingEffect()
{
    HidExchangeGuard exchange(HidExchangeLock());
    HidMailbox& box = g_HidMailbox;
    if (BridgeMode()) {
        if (box.readStage == 1)
            return BridgeRead(0x89, 0, 0, 25);
        if (box.readStage == 2)
            return BridgeRead(0x89, 0, (box.effectCode & 0x3F) * 25, 25);
        return 1;
    }
    uint8_t answer[kCommandReportSize];
    if (PollingRead(0x89, 0, 0, 25, answer)) {
        box.effectCode = answer[kData];
        box.ledCodeMask = LittleEndian16(answer + kData + 1);
    }
    if (!PollingRead(0x89, 0, (box.effectCode & 0x3F) * 25, 25, answer))
        return 0;
    const uint8_t* d = answer + kData;
    std::memcpy(box.effectParams, d, 4);
    for (int k = 0; k < 7; ++k)
        box.effectColours[k] = WireColour(d + 4 + 3 * k);
    return 1;
}

int32_t MailboxRead()
{
    HidExchangeGuard exchange(HidExchangeLock());
    HidMailbox& box = g_HidMailbox;
    uint8_t answer[kCommandReportSize];
    switch (box.command) {
    case 1:
        if (BridgeMode())
            return BridgeRead(0x81, 0, 0, 3);
        if (!PollingRead(0x81, 0, 0, 3, answer))
            return 0;
        box.statusLinkState = answer[kData];
        box.statusBattery = answer[kData + 1];
        box.statusChip = answer[kData + 2];
        return 1;
    case 2:
        return ReadDeviceSetting(box);
    case 3:
        // No answer: the rate code is cleared, and the read reports the
        // failure so that no caller takes 0 for the device's rate.
        if (!PollingRead(0x83, 0, 0, 1, answer)) {
            box.rateCode = 0;
            return 0;
        }
        box.rateCode = answer[kData];
        return 1;
    case 4:
    case 5:
        return ReadKeyEncoding(box.keyIndex, box.keyEncoding, box.command == 4 ? 0 : 1);
    case 6:
        return ReadDpiTable(box);
    case 7:
        return ReadDpiColours(box.dpiColours);
    case 8:
        return DownloadMacro(box.macroIndex, box.macroData) ? 1 : 0;
    case 9:
        return ReadLightingEffect();
    case 10:
        if (box.subCommand != 1 && box.subCommand != 5)
            return 0;
        if (BridgeMode())
            return BridgeRead(0x8A, box.subCommand, 0, 1);
        if (!PollingRead(0x8A, box.subCommand, 0, 1, answer))
            return 0;
        (box.subCommand == 1 ? box.miscValue1 : box.miscValue5) = answer[kData];
        return 1;
    default:
        return 0;
    }
}
