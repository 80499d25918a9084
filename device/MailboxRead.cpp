// The read side of the mailbox: polling reads over HID, request-only reads
// through the bridge.
#include "device/BridgeState.h"
#include "device/HidMailbox.h"
#include "device/HidTransport.h"
#include "device/MacroStream.h"
#include "device/ProtocolSleep.h"

#include <cstring>

namespace {

constexpr int kData = 9;  // first data byte of an answer

// Decides the path of a read: directly, the answer is polled and stored before the call returns;
// through the bridge, most reads only send the request.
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
    // Reports that the request went out, not that an answer came. Callers return this value with
    // the mailbox fields still as they were.
    return 1;
}

// Low byte first: the bytes 0x2C 0x01 give 0x012C, which is 300.
uint16_t LittleEndian16(const uint8_t* d)
{
    return static_cast<uint16_t>(d[0] | d[1] << 8);
}


// Reads the one setting that box.subCommand selects and stores it in that setting's own field. An
// unknown sub-command or a missing answer returns 0 and leaves the box unchanged.
int32_t ReadDeviceSetting(HidMailbox& box)
{
    const uint8_t sub = box.subCommand;
    if (sub < kSettingSyncId || sub > kSettingChargeCount)
        return 0;
    // Indexed by sub-command, so the order must follow the kSetting constants; the range check
    // above keeps the index inside the table. A new setting needs a length here and a case in the
    // switch below.
    static const int32_t kLengths[kSettingChargeCount + 1] = {0, kSyncIdTableSize, 1, 2, 2, 1, 1, 1};
    const int32_t length = kLengths[sub];
    // The charge count is polled even through the bridge, so its value is in the box on return.
    // The sync id table gets twice the usual wait.
    if (BridgeMode() && sub != kSettingChargeCount)
        return BridgeRead(ReadRequest(kCmdSettings), sub, 0, length,
                          sub == kSettingSyncId ? 2 * kPollWait : kPollWait);
    uint8_t answer[kCommandReportSize];
    if (!PollingRead(ReadRequest(kCmdSettings), sub, 0, length, answer))
        return 0;
    const uint8_t* d = answer + kData;
    switch (sub) {
    case kSettingSyncId:
        // Sync ids come high byte first, unlike the two-byte times below: 0x12 0x34 is stored as
        // 0x1234.
        for (int k = 0; k < kSyncIdCount; ++k)
            box.syncIds[k] = static_cast<uint16_t>(d[2 * k] << 8 | d[2 * k + 1]);
        break;
    case kSettingProfile: box.profileIndex = d[0]; break;
    case kSettingSleepTime: box.sleepSeconds = LittleEndian16(d); break;
    case kSettingPowerDown: box.powerDownSeconds = LittleEndian16(d); break;
    case kSettingSensor: box.sensorFlags = d[0]; break;
    case kSettingLiftOff: box.liftOffCode = d[0]; break;
    case kSettingChargeCount: box.chargeCount = d[0]; break;
    }
    return 1;
}

int32_t ReadDpiTable(HidMailbox& box)
{
    if (BridgeMode())
        return BridgeRead(ReadRequest(kCmdDpiStages), 0, 0, kDpiTableSize);
    uint8_t answer[kCommandReportSize];
    if (!PollingRead(ReadRequest(kCmdDpiStages), 0, 0, kDpiTableSize, answer))
        return 0;
    const uint8_t* d = answer + kData;
    box.dpiEnabledMask = d[0];
    box.dpiStage = d[1];
    for (int k = 0; k < kDpiStageCount; ++k)
        box.dpiValues[k] = LittleEndian16(d + 2 + 2 * k);
    // The offset is fixed: 18 follows the stage values directly when there are eight of them (2 +
    // 2 * 8), so it has to be checked if kDpiStageCount changes.
    box.dpiRangeBits = LittleEndian16(d + 18);
    return 1;
}

}  // namespace

int32_t PollingRead(uint8_t command, uint8_t argument, int32_t offset, int32_t length,
                    uint8_t* answer)
{
    // MailboxRead and ReadLightingEffect already hold this lock when they call in here, so the
    // lock must let the same thread take it again. Holding it over all rounds keeps another
    // exchange from coming between a request and its answer.
    HidExchangeGuard exchange(HidExchangeLock());
    // Without an open device and without the bridge nothing can answer: the
    // rounds and their waits are for a device that needs time to answer, so
    // there are none. Through the bridge the requests go out all the same.
    if ((g_DeviceWriteHandle == nullptr || g_DeviceWriteHandle == INVALID_HANDLE_VALUE) && !BridgeMode())
        return 0;
    for (int attempt = 0; attempt < kPollAttempts; ++attempt) {
        SendCommand(command, argument, offset, length, nullptr);
        ProtocolSleep(kPollWait);
        const int32_t ok = ReadFeatureReport(answer);
        // A nonzero byte 8 ends the polling, and the read's own result decides between 1 and 0. A
        // zero means no answer yet: after a second wait the request is sent again, so an empty
        // round costs two kPollWait waits.
        if (answer[8] != 0)
            return ok ? 1 : 0;
        ProtocolSleep(kPollWait);
    }
    return 0;
}

// Reads one encoding from the bank's table, where key n starts at n * kKeyEncodingSize. A bank
// other than 0 selects bank 1. Only a direct read that succeeds writes to out.
int32_t ReadKeyEncoding(uint8_t keyIndex, DeviceKeyEncoding& out, int32_t bank)
{
    const uint8_t command = ReadRequest(bank == 0 ? kCmdKeyBank0 : kCmdKeyBank1);
    const uint8_t slots = bank == 0 ? kKeySlotsBank0 : kKeySlotsBank1;
    // An index past the bank sends no request. Through the bridge it still returns 1, as the
    // bridge reads do.
    if (keyIndex >= slots)
        return BridgeMode() ? 1 : 0;
    if (BridgeMode())
        return BridgeRead(command, 0, keyIndex * kKeyEncodingSize, kKeyEncodingSize);
    uint8_t answer[kCommandReportSize];
    if (!PollingRead(command, 0, keyIndex * kKeyEncodingSize, kKeyEncodingSize, answer))
        return 0;
    std::memcpy(out.data(), answer + kData, kKeyEncodingSize);
    return 1;
}

int32_t ReadDpiColours(uint32_t out[kDpiStageCount])
{
    if (BridgeMode())
        return BridgeRead(ReadRequest(kCmdDpiColours), 0, 0, kDpiColoursSize);
    uint8_t answer[kCommandReportSize];
    if (!PollingRead(ReadRequest(kCmdDpiColours), 0, 0, kDpiColoursSize, answer))
        return 0;
    for (int k = 0; k < kDpiStageCount; ++k)
        out[k] = WireColour(answer + kData + kWireColourSize * k);
    return 1;
}

// Takes two reads: record 0 names the current effect, and the record with that effect's number
// holds its parameters and colours. A direct call does both. Through the bridge each call sends
// one request, chosen by box.readStage, because the second offset depends on the effect code from
// the first answer.
int32_t ReadLightingEffect()
{
    HidExchangeGuard exchange(HidExchangeLock());
    HidMailbox& box = g_HidMailbox;
    if (BridgeMode()) {
        if (box.readStage == 1)
            return BridgeRead(ReadRequest(kCmdLighting), 0, 0, kLightingRecordSize);
        // The low six bits of the effect code are the record number: code 0x45 gives record 5, at
        // offset 5 * kLightingRecordSize.
        if (box.readStage == 2)
            return BridgeRead(ReadRequest(kCmdLighting), 0, (box.effectCode & 0x3F) * kLightingRecordSize,
                              kLightingRecordSize);
        return 1;
    }
    uint8_t answer[kCommandReportSize];
    // If this read gives no answer, the effect code already in the mailbox selects the record read
    // next.
    if (PollingRead(ReadRequest(kCmdLighting), 0, 0, kLightingRecordSize, answer)) {
        box.effectCode = answer[kData];
        box.ledCodeMask = LittleEndian16(answer + kData + 1);
    }
    if (!PollingRead(ReadRequest(kCmdLighting), 0, (box.effectCode & 0x3F) * kLightingRecordSize,
                     kLightingRecordSize, answer))
        return 0;
    const uint8_t* d = answer + kData;
    std::memcpy(box.effectParams, d, 4);
    for (int k = 0; k < kLightingColourCount; ++k)
        box.effectColours[k] = WireColour(d + 4 + kWireColourSize * k);
    return 1;
}

// Performs the read that box.command names: the caller fills in the command and its selectors
// (subCommand, keyIndex, macroIndex, readStage) first, and the results land in the same mailbox.
// The lock is held from reading the selectors to storing the results. An unknown command returns
// 0.
int32_t MailboxRead()
{
    HidExchangeGuard exchange(HidExchangeLock());
    HidMailbox& box = g_HidMailbox;
    uint8_t answer[kCommandReportSize];
    switch (box.command) {
    case kCmdStatus:
        if (BridgeMode())
            return BridgeRead(ReadRequest(kCmdStatus), 0, 0, kStatusSize);
        if (!PollingRead(ReadRequest(kCmdStatus), 0, 0, kStatusSize, answer))
            return 0;
        box.statusLinkState = answer[kData];
        box.statusBattery = answer[kData + 1];
        box.statusChip = answer[kData + 2];
        return 1;
    case kCmdSettings:
        return ReadDeviceSetting(box);
    // Has no request-only form: the rate is polled through the bridge as well.
    case kCmdReportRate:
        // No answer: the rate code is cleared, and the read reports the
        // failure so that no caller takes 0 for the device's rate.
        if (!PollingRead(ReadRequest(kCmdReportRate), 0, 0, 1, answer)) {
            box.rateCode = 0;
            return 0;
        }
        box.rateCode = answer[kData];
        return 1;
    case kCmdKeyBank0:
    case kCmdKeyBank1:
        return ReadKeyEncoding(box.keyIndex, box.keyEncoding, box.command == kCmdKeyBank0 ? 0 : 1);
    case kCmdDpiStages:
        return ReadDpiTable(box);
    case kCmdDpiColours:
        return ReadDpiColours(box.dpiColours);
    case kCmdMacro:
        return DownloadMacro(box.macroIndex, box.macroData) ? 1 : 0;
    case kCmdLighting:
        return ReadLightingEffect();
    // Only these two one-byte values can be read; another sub-command is refused before anything
    // is sent.
    case kCmdMisc:
        if (box.subCommand != kMiscKeyCount && box.subCommand != kMiscValue5)
            return 0;
        if (BridgeMode())
            return BridgeRead(ReadRequest(kCmdMisc), box.subCommand, 0, 1);
        if (!PollingRead(ReadRequest(kCmdMisc), box.subCommand, 0, 1, answer))
            return 0;
        (box.subCommand == kMiscKeyCount ? box.miscValue1 : box.miscValue5) = answer[kData];
        return 1;
    default:
        return 0;
    }
}
