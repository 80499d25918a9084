#pragma once
// The command mailbox: the rest of the program fills g_HidMailbox with a
// command, its sub-command and parameters, and calls MailboxWrite to send it
// or MailboxRead to fetch the device's value into the same fields.
//
// One exchange at a time: hold HidExchangeLock() (device/HidTransport.h)
// from filling the mailbox to taking the answer out of it when another thread
// may use it; MailboxWrite and MailboxRead take the lock themselves.
#include "device/DeviceKeyEncoding.h"
#include "device/HidTransport.h"
#include "macro/MacroData.h"

#include <cstdint>

struct HidMailbox {
    // Header.
    uint8_t command = 0;     // 1..10
    uint8_t subCommand = 0;  // of commands 2 and 10
    uint8_t readStage = 0;   // bridge reads of command 9: 1 header, 2 record

    // 1 status (read only).
    int32_t statusLinkState = 0;
    int32_t statusBattery = 0;  // bit 7 charging, bits 0..6 level
    int32_t statusChip = 0;

    // 2 device settings.
    uint8_t profileIndex = 0;    // slot for 2/1, the profile for 2/2
    uint16_t syncIds[kSyncIdCount] = {};    // 2/1
    uint16_t sleepSeconds = 0;   // 2/3
    uint16_t powerDownSeconds = 0;  // 2/4
    uint8_t sensorFlags = 0;     // 2/5
    uint8_t liftOffCode = 0;     // 2/6
    uint8_t chargeCount = 0;     // 2/7, read only

    // 3 report rate.
    uint8_t rateCode = 0;  // 1, 2, 4 or 8

    // 4, 5 key encodings; 8 macro. The macro slot is the key slot's byte.
    union {
        uint8_t keyIndex;
        uint8_t macroIndex;
    };
    DeviceKeyEncoding keyEncoding = {};
    int32_t keyBank = 0;  // 0: 16 slots, otherwise: 2 slots

    // 6 DPI stages.
    uint8_t dpiEnabledMask = 0;
    uint32_t dpiValues[kDpiStageCount] = {};
    uint8_t dpiStage = 0;  // 1-based
    uint32_t dpiRangeBits = 0;

    // 7 DPI colours, 0x00BBGGRR.
    uint32_t dpiColours[kDpiStageCount] = {};

    // 8 macro, in device form.
    MacroData macroData;

    // 9 lighting effect.
    uint8_t effectCode = 0;
    uint8_t effectParams[4] = {};  // frequency, direction, brightness, colour mask
    uint16_t ledCodeMask = 0;
    uint32_t effectColours[kLightingColourCount] = {};  // 0x00BBGGRR

    // 10 miscellaneous.
    uint8_t miscValue1 = 0;
    uint8_t miscValue5 = 0;
    uint8_t miscValue6 = 0;

    HidMailbox() : keyIndex(0) {}
};

extern HidMailbox g_HidMailbox;

// Colours go on the wire as green, red, blue: bits 8..15, 0..7, 16..23.
void PutWireColour(uint32_t colour, uint8_t* out);
uint32_t WireColour(const uint8_t* bytes);

// The write named by the mailbox's command and sub-command: 1 when the (last)
// report was delivered, 0 when a report failed or nothing was sent, -1 for a
// macro too long for the device.
int32_t MailboxWrite();
int32_t WriteKeyEncoding(uint8_t keyIndex, const DeviceKeyEncoding& encoding, int32_t bank);
// 1 when the header and the effect's record were delivered; 0 when a report
// failed, and for a code without a record (bits 0..5 equal to 0 or above 8),
// whose header alone is sent.
int32_t WriteLightingEffect(uint16_t ledCodeMask, uint8_t effectCode, const uint8_t params[4],
                            const uint32_t colours[kLightingColourCount]);

// The reports of one lighting write: the header, whose first byte selects the
// effect, and the effect's record when its code has one.
struct LightingReports {
    bool headerSent = false;
    bool hasRecord = false;
    bool recordSent = false;
    // Every report the effect needs reached the device.
    bool AllSent() const { return headerSent && (!hasRecord || recordSent); }
};
LightingReports SendLightingEffect(uint16_t ledCodeMask, uint8_t effectCode, const uint8_t params[4],
                                   const uint32_t colours[kLightingColourCount]);

// The read named by the mailbox's command (sub-command, key slot, read
// stage): 1 on success with the answer in the mailbox, 0 on failure.
int32_t MailboxRead();
int32_t ReadKeyEncoding(uint8_t keyIndex, DeviceKeyEncoding& out, int32_t bank);
int32_t ReadDpiColours(uint32_t out[kDpiStageCount]);
int32_t ReadLightingEffect();

// The polling read over HID: up to five rounds of request, 80 ms, read,
// (80 ms when no answer yet). 1 with the answer in `answer` (41 bytes).
int32_t PollingRead(uint8_t command, uint8_t argument, int32_t offset, int32_t length,
                    uint8_t* answer);

constexpr DWORD kPollWait = 80;
constexpr int kPollAttempts = 5;
