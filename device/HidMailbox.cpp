/*
 * Turns the fields of one global mailbox into commands to the device. Callers fill in the fields a
 * command needs, and MailboxWrite picks the encoder by the command; the encoder lays out a block
 * of bytes and passes it to SendCommand. Key encodings and lighting effects can also be sent
 * directly from arguments. A result of 0 can also mean that nothing was sent, because an index or
 * a subcommand was not accepted.
 */
#include "device/HidMailbox.h"

#include "device/MacroStream.h"

HidMailbox g_HidMailbox;

// The wire takes the middle byte, then the low, then the high one: 0x112233 goes out as 22 33 11.
// Bits 24 to 31 are dropped.
void PutWireColour(uint32_t colour, uint8_t* out)
{
    out[0] = static_cast<uint8_t>(colour >> 8);
    out[1] = static_cast<uint8_t>(colour);
    out[2] = static_cast<uint8_t>(colour >> 16);
}

// The inverse of PutWireColour: 22 33 11 gives 0x112233 again.
uint32_t WireColour(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[0]) << 8 |
           bytes[1];
}

namespace {

int32_t SendByte(uint8_t command, uint8_t argument, uint8_t value)
{
    return SendCommand(command, argument, 0, 1, &value);
}

int32_t SendLittleEndian16(uint8_t command, uint8_t argument, uint16_t value)
{
    // Low byte first: 300 (0x012C) is sent as 2C 01.
    const uint8_t data[2] = {static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>(value >> 8)};
    return SendCommand(command, argument, 0, 2, data);
}

int32_t WriteDeviceSetting(const HidMailbox& box)
{
    switch (box.subCommand) {
    case kSettingSyncId: {
        // Checked before the index is used, both for the array and for the offset on the device.
        if (box.profileIndex >= kSyncIdCount)
            return 0;
        const uint16_t id = box.syncIds[box.profileIndex];
        // High byte first, unlike the 16-bit times below: 0x1234 is sent as 12 34. The offset
        // addresses this one id, so the others are not written.
        const uint8_t data[2] = {static_cast<uint8_t>(id >> 8), static_cast<uint8_t>(id & 0xFF)};
        return SendCommand(kCmdSettings, kSettingSyncId, box.profileIndex * kSyncIdSize, kSyncIdSize, data);
    }
    case kSettingProfile:
        return SendByte(kCmdSettings, kSettingProfile, box.profileIndex);
    case kSettingSleepTime:
        return SendLittleEndian16(kCmdSettings, kSettingSleepTime, box.sleepSeconds);
    case kSettingPowerDown:
        return SendLittleEndian16(kCmdSettings, kSettingPowerDown, box.powerDownSeconds);
    case kSettingSensor:
        return SendByte(kCmdSettings, kSettingSensor, box.sensorFlags);
    case kSettingLiftOff:
        return SendByte(kCmdSettings, kSettingLiftOff, box.liftOffCode);
    default:
        return 0;  // no write of its own: send nothing
    }
}

int32_t WriteMisc(const HidMailbox& box)
{
    switch (box.subCommand) {
    case kMiscKeyCount:
        return SendByte(kCmdMisc, kMiscKeyCount, box.miscValue1);
    case kMiscValue5:
        return SendByte(kCmdMisc, kMiscValue5, box.miscValue5);
    case kMiscMotionWake:
        return SendByte(kCmdMisc, kMiscMotionWake, box.miscValue6);
    default:
        return 0;
    }
}

int32_t WriteDpiTable(const HidMailbox& box)
{
    uint8_t data[kDpiTableSize] = {};
    data[0] = box.dpiEnabledMask;
    data[1] = box.dpiStage;
    // Value k takes bytes 2 + 2k and 3 + 2k, low byte first: 1600 (0x0640) in stage 1 puts 40 in
    // byte 4 and 06 in byte 5. More than eight stages would run into the range bits at byte 18.
    for (int k = 0; k < kDpiStageCount; ++k) {
        data[2 + 2 * k] = static_cast<uint8_t>(box.dpiValues[k] & 0xFF);
        data[3 + 2 * k] = static_cast<uint8_t>(box.dpiValues[k] >> 8 & 0xFF);
    }
    data[18] = static_cast<uint8_t>(box.dpiRangeBits & 0xFF);
    data[19] = static_cast<uint8_t>(box.dpiRangeBits >> 8 & 0xFF);
    return SendCommand(kCmdDpiStages, 0, 0, kDpiTableSize, data);
}

int32_t WriteDpiColours(const HidMailbox& box)
{
    uint8_t data[kDpiColoursSize] = {};
    for (int k = 0; k < kDpiStageCount; ++k)
        PutWireColour(box.dpiColours[k], data + kWireColourSize * k);
    return SendCommand(kCmdDpiColours, 0, 0, kDpiColoursSize, data);
}

}  // namespace

int32_t WriteKeyEncoding(uint8_t keyIndex, const DeviceKeyEncoding& encoding, int32_t bank)
{
    // Each bank has its own command and number of slots, and a bank other than 0 counts as bank 1.
    // An index past the last slot sends nothing and gives 0.
    const uint8_t command = bank == 0 ? kCmdKeyBank0 : kCmdKeyBank1;
    const uint8_t slots = bank == 0 ? kKeySlotsBank0 : kKeySlotsBank1;
    if (keyIndex >= slots)
        return 0;
    return SendCommand(command, 0, keyIndex * kKeyEncodingSize, kKeyEncodingSize, encoding.data());
}

LightingReports SendLightingEffect(uint16_t ledCodeMask, uint8_t effectCode, const uint8_t params[4],
                                   const uint32_t colours[kLightingColourCount])
{
    // Keeps the header and the effect's record together as one exchange. MailboxWrite already
    // holds the lock when it gets here, so it must allow nested locking on one thread.
    HidExchangeGuard exchange(HidExchangeLock());
    LightingReports sent;
    uint8_t header[kLightingRecordSize] = {effectCode, static_cast<uint8_t>(ledCodeMask & 0xFF),
                          static_cast<uint8_t>(ledCodeMask >> 8)};
    sent.headerSent = SendCommand(kCmdLighting, 0, 0, kLightingRecordSize, header) == 1;
    // The low six bits pick the record, while the upper two travel only in the header: 0x83 uses
    // record 3. Record 0 is the place of the header itself, so such a code has no record of its
    // own.
    const int record = effectCode & 0x3F;
    sent.hasRecord = record != 0 && record <= kLightingEffectCount;
    if (!sent.hasRecord)
        return sent;
    uint8_t data[kLightingRecordSize] = {params[0], params[1], params[2], params[3]};
    for (int k = 0; k < kLightingColourCount; ++k)
        PutWireColour(colours[k], data + 4 + kWireColourSize * k);
    // Sent even if the header failed; the two results are kept apart so that the caller can tell
    // which one got through.
    sent.recordSent = SendCommand(kCmdLighting, 0, record * kLightingRecordSize, kLightingRecordSize, data) == 1;
    return sent;
}

int32_t WriteLightingEffect(uint16_t ledCodeMask, uint8_t effectCode, const uint8_t params[4],
                            const uint32_t colours[kLightingColourCount])
{
    const LightingReports sent = SendLightingEffect(ledCodeMask, effectCode, params, colours);
    // An effect without a record gives 0 even when its header was sent. SendLightingEffect tells
    // the two cases apart.
    return sent.hasRecord && sent.AllSent() ? 1 : 0;
}

int32_t MailboxWrite()
{
    // Held over the whole switch, so the mailbox cannot change under the encoders as long as those
    // who fill it take the same lock.
    HidExchangeGuard exchange(HidExchangeLock());
    const HidMailbox& box = g_HidMailbox;
    switch (box.command) {
    case kCmdSettings:
        return WriteDeviceSetting(box);
    case kCmdReportRate:
        return SendByte(kCmdReportRate, 0, box.rateCode);
    // Both commands lead to the same call: the bank comes from box.keyBank and not from the
    // command.
    case kCmdKeyBank0:
    case kCmdKeyBank1:
        return WriteKeyEncoding(box.keyIndex, box.keyEncoding, box.keyBank);
    case kCmdDpiStages:
        return WriteDpiTable(box);
    case kCmdDpiColours:
        return WriteDpiColours(box);
    case kCmdMacro:
        return UploadMacro(box.macroIndex, box.macroData);
    case kCmdLighting:
        return WriteLightingEffect(box.ledCodeMask, box.effectCode, box.effectParams,
                                   box.effectColours);
    case kCmdMisc:
        return WriteMisc(box);
    default:
        return 0;
    }
}
