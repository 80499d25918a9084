/*
 * Reads the device's status through the global mailbox and carries it between threads as one
 * 32-bit value. A posted read runs on the single exchange worker, which packs the result into the
 * message's lParam; the receiver takes it apart again with the matching unpack function.
 */
#include "device/DeviceStatusRead.h"

#include "device/DeviceCommands.h"
#include "device/HidMailbox.h"

#include <future>
#include <memory>

SerialWorker& DeviceExchangeWorker()
{
    static SerialWorker* worker = new SerialWorker;  // never destroyed: a job may outlive the statics
    return *worker;
}

void WaitForDeviceExchanges()
{
    // The job shares ownership of the promise, so set_value still has a live object if the wait
    // returns and this frame ends first.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> ended = done->get_future();
    DeviceExchangeWorker().Post([done] { done->set_value(); });
    ended.wait();
}

DeviceStatus ReadDeviceStatus()
{
    // Held until the fields are copied out, because another exchange would overwrite the same
    // global mailbox.
    HidExchangeGuard exchange(HidExchangeLock());
    g_HidMailbox.command = kCmdStatus;
    DeviceStatus status;
    status.ok = MailboxRead() == 1;
    status.linkState = g_HidMailbox.statusLinkState;
    status.battery = g_HidMailbox.statusBattery;
    status.chip = g_HidMailbox.statusChip;
    return status;
}

void PostDeviceStatusRead(HWND window, UINT message, WPARAM tag)
{
    DeviceExchangeWorker().Post([window, message, tag] {
        ::PostMessageW(window, message, tag, PackDeviceStatus(ReadDeviceStatus()));
    });
}

LPARAM PackDeviceStatus(const DeviceStatus& status)
{
    // Example: ok, link 1, battery 0xE4 (charging, level 100) and chip 2 give 0x02E40101.
    const DWORD packed = (status.ok ? 1u : 0u) | static_cast<DWORD>(status.linkState & 0xFF) << 8 |
                         static_cast<DWORD>(status.battery & 0xFF) << 16 | static_cast<DWORD>(status.chip & 0xFF) << 24;
    return static_cast<LPARAM>(packed);
}

DeviceStatus UnpackDeviceStatus(LPARAM packed)
{
    const DWORD bits = static_cast<DWORD>(packed);
    DeviceStatus status;
    status.ok = (bits & 1) != 0;
    status.linkState = static_cast<int>(bits >> 8 & 0xFF);
    status.battery = static_cast<int>(bits >> 16 & 0xFF);
    status.chip = static_cast<int>(bits >> 24 & 0xFF);
    return status;
}
