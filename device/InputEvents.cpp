/*
 * Turns input reports into queued device events and delivers these to the main window. A reader
 * thread reads from its device's handle, tracks the link state and passes report 5 to
 * ClassifyInputReport, which compares the buttons with the shared g_ButtonStates and the DPI with
 * the last non-zero value, then pushes the resulting events. The dispatcher thread takes events
 * from the front of the queue and translates them into window messages. g_InputEventMutex covers
 * the queue and the button states but is not held while a message is delivered, so readers can go
 * on pushing.
 */
#include "device/InputEvents.h"

#include "base/Trace.h"
#include "device/BridgeState.h"
#include "device/FindDev.h"
#include "device/HidBackend.h"
#include "base/WindowMessages.h"

#include <algorithm>
#include <cstdio>
#include <memory>

HANDLE g_InputEventMutex = CreateMutexW(nullptr, FALSE, nullptr);
int32_t g_ButtonStates[kButtonPositions] = {};
std::atomic<int32_t> g_UsbLinkState{0};

namespace {

// Holds g_InputEventMutex for a scope.
class InputEventLock {
public:
    InputEventLock() { WaitForSingleObject(g_InputEventMutex, INFINITE); }
    ~InputEventLock() { ReleaseMutex(g_InputEventMutex); }
    InputEventLock(const InputEventLock&) = delete;
    InputEventLock& operator=(const InputEventLock&) = delete;
};

// Input report 5, byte by byte.
constexpr size_t kLinkByte = 1, kButtonsLow = 2, kButtonsHigh = 3, kProfileByte = 6, kRateByte = 7,
                 kDpiStageByte = 8, kLedModeByte = 9, kDpiValueLow = 11, kDpiValueHigh = 12;
constexpr uint8_t kInputReportId = 5;
constexpr size_t kFallbackReportLength = 64;

bool IsDeviceMouse(InputEventHost& host, int32_t deviceIndex)
{
    const auto& devices = host.DeviceFinder().devices;
    return deviceIndex >= 0 && static_cast<size_t>(deviceIndex) < devices.size() &&
           devices[static_cast<size_t>(deviceIndex)].DevType == 1;
}

// Packs the mapped button number above the low byte of wParam and the event value into that byte:
// button 5 with DPI stage 2 gives 0x502. The values ClassifyInputReport queues are single report
// bytes, so they cannot run into the button number. A position the key map does not know drops the
// event.
void Deliver(InputEventHost& host, const DeviceInputEvent& e)
{
    const HWND window = host.EventWindow();
    const LPARAM device = e.deviceIndex;
    // A DPI change belongs to no button, so it leaves before the key lookup. The message carries
    // no value; ClassifyInputReport has stored it in m_reportDpi.
    if (e.kind == kEventDpiValue) {
        PostMessageW(window, WM_DeviceDpiValue, 0, device);
        return;
    }
    int32_t key = 0;
    if (e.kind < kEventDpiStage || e.kind > kEventReportRate || e.position < 0 || e.position >= kButtonPositions ||
        !host.LookupKeyMap(e.position + 1, &key))
        return;
    const WPARAM high = static_cast<WPARAM>(key) << 8;
    switch (e.kind) {
    case kEventDpiStage:
        if (e.value != 0)
            PostMessageW(window, WM_DeviceDpiStage, high + static_cast<WPARAM>(e.value), device);
        break;
    case kEventProfile:
        PostMessageW(window, WM_DeviceProfile, high + static_cast<WPARAM>(e.value), device);
        break;
    case kEventLedMode:
        // The mask clears bit 6 of the mode byte, so 0x41 arrives as 0x01. SendMessageW holds the
        // dispatcher until the window has handled the message, unlike the posted kinds above.
        if (IsDeviceMouse(host, e.deviceIndex))
            SendMessageW(window, WM_DeviceLedMode, high + static_cast<WPARAM>(e.value & 0xBF), device);
        break;
    case kEventReportRate:
        if (IsDeviceMouse(host, e.deviceIndex))
            SendMessageW(window, WM_DeviceReportRate, high + static_cast<WPARAM>(e.value), device);
        break;
    }
}

} // namespace

DeviceEventQueue::DeviceEventQueue() : m_pushed(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}

DeviceEventQueue::~DeviceEventQueue()
{
    if (m_pushed)
        CloseHandle(m_pushed);
}

void DeviceEventQueue::Push(const std::vector<DeviceInputEvent>& events)
{
    if (events.empty())
        return;
    {
        InputEventLock lock;
        m_events.insert(m_events.end(), events.begin(), events.end());
    }
    // One signal is enough for a whole batch, since the dispatcher empties the queue before it
    // waits again. It is given after the mutex is released, so the woken thread does not run
    // straight into it.
    SetEvent(m_pushed);
}

bool DeviceEventQueue::Front(DeviceInputEvent* event) const
{
    InputEventLock lock;
    if (m_events.empty())
        return false;
    *event = m_events.front();
    return true;
}

void DeviceEventQueue::PopFront()
{
    InputEventLock lock;
    if (!m_events.empty())
        m_events.pop_front();
}

size_t DeviceEventQueue::Size() const
{
    InputEventLock lock;
    return m_events.size();
}

bool DeviceEventQueue::WaitForPush() const
{
    if (m_stopped)
        return false;
    // The event stays signalled when a push lands between an empty Front and this wait, so that
    // push is not missed.
    WaitForSingleObject(m_pushed, INFINITE);
    return !m_stopped;
}

void DeviceEventQueue::Stop()
{
    // The flag must be set before the signal; a waiter woken first could still see false and wait
    // again, with no further signal due.
    m_stopped = true;
    SetEvent(m_pushed);
}

void ClassifyInputReport(InputEventHost& host, int32_t deviceIndex, const uint8_t* report, size_t length,
                         const std::wstring& deviceFolder, InputReportSource source)
{
    const bool reportRateEvents = source == InputReportSource::Reader;
    // A report shorter than the bytes read here reads the missing ones as 0.
    const auto at = [&](size_t i) -> int32_t { return i < length ? report[i] : 0; };

    std::vector<int32_t> released;
    {
        // Comparing and storing happen under one lock because several readers share the states;
        // otherwise two could report the same release.
        InputEventLock lock;
        // Bit p is position p, so a change from 0x05 to 0x01 releases position 2. Positions from
        // 16 up have no bit here and count as not pressed.
        const int32_t bits = at(kButtonsLow) | (at(kButtonsHigh) << 8);
        for (int32_t p = 0; p < kButtonPositions; ++p) {
            const int32_t bit = p < 16 ? (bits >> p) & 1 : 0;
            if (bit == g_ButtonStates[p])
                continue;
            if (bit == 0)
                released.push_back(p);
            g_ButtonStates[p] = bit;
        }
    }

    std::vector<DeviceInputEvent> events;
    if (!released.empty()) {
        host.LoadKeyLedMaps(deviceFolder);
        const ReaderBindings bindings = host.CurrentBindings();
        for (const int32_t p : released) {
            int32_t n = p;
            host.LookupKeyMap(p + 1, &n);
            const auto binding = bindings.functionCodes.find(n);
            if (binding == bindings.functionCodes.end())
                continue;
            const int32_t code = binding->second;
            if (code == 6 || code == 11 || code == 12) {
                const int32_t stage = at(kDpiStageByte);
                // Stages count from 1 and slots from 0. Stage 0 is tested against slot 0 as well,
                // and Deliver later drops it because its value is 0.
                const size_t slot = static_cast<size_t>(std::max(stage - 1, 0));
                if (slot < bindings.dpiSlotEnabled.size() && bindings.dpiSlotEnabled[slot]) {
                    TraceF("***Devrespon****\n msg.devenent >>> %d\n msg.devid >>> %d\n msg.eventvalue1 >>> %d\n", 1,
                           deviceIndex, p);
                    events.push_back({deviceIndex, kEventDpiStage, p, stage});
                }
            } else if (code == 16 || code == 21) {
                events.push_back({deviceIndex, kEventLedMode, p, at(kLedModeByte)});
            } else if (code >= 22 && code <= 26) {
                events.push_back({deviceIndex, kEventProfile, p, at(kProfileByte)});
            } else if (code == 10 && reportRateEvents) {
                events.push_back({deviceIndex, kEventReportRate, p, at(kRateByte)});
            }
        }
    }

    const int32_t dpi = at(kDpiValueLow) + 256 * at(kDpiValueHigh);
    host.m_reportDpi = dpi;
    if (source == InputReportSource::Bridge)
        TraceF("InputDpiValue = %d\n", dpi);
    else
        TraceF("%d", dpi);
    // Zero neither raises an event nor replaces the remembered value: 800, 0, 800 stays silent,
    // while 800, 1600 queues one event. The first non-zero value just replaces -1.
    if (dpi != 0) {
        const int32_t previous = host.m_prevReportDpi.exchange(dpi);
        if (previous != -1 && previous != dpi)
            events.push_back({deviceIndex, kEventDpiValue, 0, 0});
    }
    host.m_events.Push(events);
}

DWORD WINAPI HidInputReaderThread(LPVOID readerThreadArgs)
{
    const std::unique_ptr<ReaderThreadArgs> args(static_cast<ReaderThreadArgs*>(readerThreadArgs));
    InputEventHost& host = *args->window;
    const int32_t index = args->deviceIndex;
    DeviceRecord& record = host.DeviceFinder().devices[static_cast<size_t>(index)];
    const std::wstring folder = L"./res/MouseSkev/" + record.DevFolder;
    const size_t reportLength =
        record.inputCaps.InputReportByteLength ? record.inputCaps.InputReportByteLength : kFallbackReportLength;
    std::vector<uint8_t> report(reportLength);

    // The finder clears `connected` before it closes the handles.
    while (std::atomic_ref<int32_t>(record.connected).load()) {
        const HANDLE handle = std::atomic_ref<HANDLE>(record.readHandle).load();
        uint32_t got = 0;
        const bool ok = handle && handle != INVALID_HANDLE_VALUE &&
                        HidBackend().ReadInput(handle, report.data(), static_cast<uint32_t>(report.size()), &got);
        if (ok && record.DevType == 1) {
            g_BridgeConnected = 0; // a HID report: the device is not on the bridge
            const int32_t link = got > kLinkByte ? report[kLinkByte] : 0;
            // A USB device counts as linked once a read succeeds, and the compare-exchange lets
            // just one thread announce the step from 0 to 1. Other devices take the link state
            // from the report and announce each change.
            if (record.isUSB) {
                int32_t unlinked = 0;
                if (g_UsbLinkState.compare_exchange_strong(unlinked, 1))
                    SendMessageW(host.EventWindow(), WM_RefreshDeviceStatus, 1, 0);
            } else if (g_UsbLinkState.exchange(link) != link) {
                SendMessageW(host.EventWindow(), WM_RefreshDeviceStatus, 1, 1);
            }
            if (got > 0 && report[0] == kInputReportId && g_UsbLinkState != 0)
                ClassifyInputReport(host, index, report.data(), got, folder, InputReportSource::Reader);
        }
        Sleep(2);
    }
    host.ReaderEnded(index);
    return 0;
}

DWORD WINAPI InputEventDispatcherThread(LPVOID inputEventHost)
{
    InputEventHost& host = *static_cast<InputEventHost*>(inputEventHost);
    for (;;) {
        DeviceInputEvent e;
        if (!host.m_events.Front(&e)) {
            // No polling: a push wakes the dispatcher.
            if (!host.m_events.WaitForPush())
                return 0;
            continue;
        }
        TraceF("msg.devid===%d\n", e.deviceIndex);
        Deliver(host, e);
        // The event stays queued during delivery and is removed afterwards, so there must be just
        // one dispatcher: a second could deliver the same front event again and then pop another.
        host.m_events.PopFront();
    }
}
