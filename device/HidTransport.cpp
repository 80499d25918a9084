/*
 * Frames commands as fixed-size reports, delivers them over HID or as hex text to the bridge, and
 * reads reports back. SendCommand fills the shared buffer and hands it to SendFeatureReport, which
 * puts the report ID in front; both take the same recursive lock, so the nested call does not
 * block itself. The waits run inside the lock, which spaces out the reports of competing threads
 * too. ReadFeatureReport uses the HID handle whether or not the bridge is connected.
 */
#include "device/HidTransport.h"

#include "device/BridgeState.h"
#include "device/HidBackend.h"
#include "device/ProtocolSleep.h"

#include <cstring>

uint8_t g_CommandBuffer[64] = {};
uint8_t g_CommandSequence = 0;
HANDLE g_DeviceWriteHandle = nullptr;

std::recursive_mutex& HidExchangeLock()
{
    static std::recursive_mutex lock;
    return lock;
}

int32_t SendCommand(uint8_t command, uint8_t argument, int32_t offset, int32_t length,
                    const uint8_t* data)
{
    HidExchangeGuard exchange(HidExchangeLock());
    ProtocolSleep(kWaitBeforeReport);
    if (length > kCommandDataMax)
        return 0;
    std::memset(g_CommandBuffer, 0, sizeof(g_CommandBuffer));
    g_CommandBuffer[2] = command;
    // The counter is one byte, so 255 is followed by 0.
    g_CommandBuffer[3] = ++g_CommandSequence;
    g_CommandBuffer[4] = argument;
    // The offset goes out low byte first: 300 becomes 44 here and 1 in the next byte.
    g_CommandBuffer[5] = static_cast<uint8_t>(offset % 256);
    g_CommandBuffer[6] = static_cast<uint8_t>(offset / 256);
    g_CommandBuffer[7] = static_cast<uint8_t>(length);
    if (data && length > 0)
        std::memcpy(g_CommandBuffer + 8, data, static_cast<size_t>(length));
    return SendFeatureReport(g_CommandBuffer, length + 8);
}

std::string CommandReportText(const uint8_t* report, size_t length)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(length * 3);
    for (size_t i = 0; i < length; ++i) {
        text += kDigits[report[i] >> 4];
        text += kDigits[report[i] & 0x0F];
        text += ' ';
    }
    return text;
}

int32_t SendFeatureReport(const uint8_t* buffer, int32_t count)
{
    if (count > kCommandReportSize - 1)
        return 0;
    HidExchangeGuard exchange(HidExchangeLock());
    uint8_t report[kCommandReportSize] = {};
    report[0] = kCommandReportId;
    if (count > 0)
        std::memcpy(report + 1, buffer, static_cast<size_t>(count));

    bool delivered = false;
    if (g_BridgeConnected.load() == 0) {
        delivered = HidBackend().SetFeature(g_DeviceWriteHandle, report, kCommandReportSize);
    } else {
        const std::string text = CommandReportText(report, kCommandReportSize);
        // An unbound sender is a start-up fault; the report is then not delivered.
        delivered = g_BridgeSender ? g_BridgeSender(text.c_str()) : false;
    }
    // The wait also follows a failed delivery, so a caller that retries at once keeps the same
    // pacing.
    ProtocolSleep(kWaitAfterReport);
    return delivered ? 1 : 0;
}

int32_t ReadFeatureReport(uint8_t* out)
{
    HidExchangeGuard exchange(HidExchangeLock());
    uint8_t report[kCommandReportSize] = {};
    report[0] = kCommandReportId;
    const bool ok = HidBackend().GetFeature(g_DeviceWriteHandle, report, kCommandReportSize);
    // The copy is made on failure too, so out holds an answer only when 1 is returned.
    std::memcpy(out, report, kCommandReportSize);
    return ok ? 1 : 0;
}
