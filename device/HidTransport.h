#pragma once
// The lowest layer of the command protocol: one HID feature report with
// report ID 6 and 41 bytes per command or answer, stamped with a sequence
// number and paced by fixed waits. In bridge mode the report goes to the
// bridge as text instead.
#include "device/DeviceCommands.h"

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

constexpr uint8_t kCommandReportId = 6;
constexpr int kCommandReportSize = 41;
constexpr int kCommandDataMax = 32;

// The fixed waits of the protocol, in milliseconds.
constexpr DWORD kWaitBeforeReport = 30;
constexpr DWORD kWaitAfterReport = 50;

// Wire format of one command report, request and answer alike.
struct HidCommandReport {
    uint8_t reportId;    // always 6
    uint8_t reserved1;
    uint8_t reserved2;
    uint8_t command;     // command, | 0x80 for a read request
    uint8_t sequence;    // g_CommandSequence after its increment
    uint8_t argument;    // sub-command, key slot or macro slot
    uint8_t offsetLow;
    uint8_t offsetHigh;
    uint8_t length;      // data bytes sent / wanted; in an answer: present (0 = not yet)
    uint8_t data[kCommandDataMax];
};
static_assert(sizeof(HidCommandReport) == kCommandReportSize, "command report is 41 bytes");
static_assert(offsetof(HidCommandReport, length) == 8 && offsetof(HidCommandReport, data) == 9,
              "command report layout");

// The report without its ID byte: buffer byte k is report byte k + 1.
extern uint8_t g_CommandBuffer[64];
// Incremented before every report built; the first report carries 1.
extern uint8_t g_CommandSequence;
// The command collection of the active device (set by the finder and the
// main window); null while there is none.
extern HANDLE g_DeviceWriteHandle;

// One exchange at a time: the command buffer, the sequence counter and the
// mailbox are shared by the UI thread and the apply worker. Every mailbox
// write and read and every macro transfer holds this lock; a caller that
// fills g_HidMailbox before a write, or takes an answer out of it after a
// read, holds it across both (the lock is recursive).
//
// The lock is held while a report is handed to g_BridgeSender and while the
// protocol waits run. So neither the bridge sender nor a caller holding the
// lock may wait for another thread that can itself start an exchange: for
// example, a status message for the UI thread (whose handlers read through
// the mailbox) must be posted, or sent only after the lock is released.
std::recursive_mutex& HidExchangeLock();
using HidExchangeGuard = std::lock_guard<std::recursive_mutex>;

// Builds one report (command, argument, 16-bit offset, length, data or null)
// and sends it: 1 delivered, 0 otherwise (also for length > 32).
int32_t SendCommand(uint8_t command, uint8_t argument, int32_t offset, int32_t length,
                    const uint8_t* data);

// Sends report ID 6 followed by the first count bytes of buffer (report bytes
// 1..count), zero-padded to 41 bytes. Over HID or, in bridge mode, through
// g_BridgeSender as text. 1 delivered, 0 otherwise; count > 40 sends nothing.
int32_t SendFeatureReport(const uint8_t* buffer, int32_t count);

// Reads one report with ID 6 into out (41 bytes); 1 when the read succeeded.
int32_t ReadFeatureReport(uint8_t* out);

// The bridge text of a report: each byte as two lower-case hex digits and a
// blank, 123 characters for 41 bytes.
std::string CommandReportText(const uint8_t* report, size_t length);
