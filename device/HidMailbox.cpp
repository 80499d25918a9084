#include "device/HidMailbox.h"

#include "device/MacroStream.h"

HidMailbox g_HidMailbox;

void PutWireColour(uint32_t colour, uint8_t* out)
{
    out[0] = static_cast<uint8_t>(colour >> 8);
    out[1] = static_cast<uint8_t>(colour);
    out[2] = static_cast<uint8_t>(colour >> 16);
}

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
    const uint8_t data[2] = {static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>(value >> 8)};
    return SendCommand(command, argument, 0, 2, data);
}

int32_t WriteDeviceSetting(const HidMailbox& box)
{
    switch (box.subCommand) {
    case 1: {
        if (box.profileIndex >= 4)
            return 0;
        const uint16_t id = box.syncIds[box.profileIndex];
        const uint8_t data[2] = {static_cast<uint8_t>(id >> 8), static_cast<uint8_t>(id & 0xFF)};
        return SendCommand(2, 1, box.profileIndex * 2, 2, data);
    }
    case 2:
        return SendByte(2, 2, box.profileIndex);
    case 3:
        return SendLittleEndian16(2, 3, box.sleepSeconds);
    case 4:
        return SendLittleEndian16(2, 4, box.powerDownSeconds);
    case 5:
        return SendByte(2, 5, box.sensorFlags);
    case 6:
        return SendByte(2, 6, box.liftOffCode);
    default:
        return 0;  // no write of its own: send nothing
    }
}

int32_t WriteMisc(const HidMailbox& box)
{
    switch (box.subCommand) {
    case 1:
        return SendByte(10, 1, box.miscValue1);
    case 5:
        return SendByte(10, 5, box.miscValue5);
    case 6:
        return SendByte(10, 6, box.miscValue6);
    default:
        return 0;
    }
}

int32_t WriteDpiTable(const HidMailbox& box)
{
    uint8_t data[20] = {};
    data[0] = box.dpiEnabledMask;
    data[1] = box.dpiStage;
    for (int k = 0; k < 8; ++k) {
        data[2 + 2 * k] = static_cast<uint8_t>(box.dpiValues[k] & 0xFF);
        data[3 + 2 * k] = static_cast<uint8_t>(box.dpiValues[k] >> 8 & 0xFF);
    }
    data[18] = static_cast<uint8_t>(box.dpiRangeBits & 0xFF);
    data[19] = static_cast<uint8_t>(box.dpiRangeBits >> 8 & 0xFF);
    return SendCommand(6, 0, 0, 20, data);
}

int32_t WriteDpiColours(const HidMailbox& box)
{
    uint8_t data[24] = {};
    for (int k = 0; k < 8; ++k)
        PutWireColour(box.dpiColours[k], data + 3 * k);
    return SendCommand(7, 0, 0, 24, data);
}

}  // namespace

int32_t WriteKeyEncoding(uint8_t keyIndex, const DeviceKeyEncoding& encoding, int32_t bank)
{
    const uint8_t command = bank == 0 ? 4 : 5;
    const uint8_t slots = bank == 0 ? 16 : 2;
    if (keyIndex >= slots)
        return 0;
    return SendCommand(command, 0, keyIndex * 4, 4, encoding.data());
}

int32_t WriteLightingEffect(uint16_t ledCodeMask, uint8_t effectCode, const uint8_t params[4],
                            const uint32_t colours[7])
{
    HidExchangeGuard exchange(HidExchangeLock());
    uint8_t header[25] = {effectCode, static_cast<uint8_t>(ledCodeMask & 0xFF),
                          static_cast<uint8_t>(ledCodeMask >> 8)};
    SendCommand(9, 0, 0, 25, header);
    const int record = effectCode & 0x3F;
    if (record == 0 || record > 8)
        return 0;
    uint8_t data[25] = {params[0], params[1], params[2], params[3]};
    for (int k = 0; k < 7; ++k)
        PutWireColour(colours[k], data + 4 + 3 * k);
    return SendCommand(9, 0, record * 25, 25, data);
}

int32_t MailboxWrite()
{
    HidExchangeGuard exchange(HidExchangeLock());
    const HidMailbox& box = g_HidMailbox;
    switch (box.command) {
    case 2:
        return WriteDeviceSetting(box);
    case 3:
        return SendByte(3, 0, box.rateCode);
    case 4:
    case 5:
        return WriteKeyEncoding(box.keyIndex, box.keyEncoding, box.keyBank);
    case 6:
        return WriteDpiTable(box);
    case 7:
        return WriteDpiColours(box);
    case 8:
        return UploadMacro(box.macroIndex, box.macroData);
    case 9:
        return WriteLightingEffect(box.ledCodeMask, box.effectCode, box.effectParams,
                                   box.effectColours);
    case 10:
        return WriteMisc(box);
    default:
        return 0;
    }
}
