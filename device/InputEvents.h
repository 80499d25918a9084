#pragma once
// Input report 5 of the device's vendor collection turned into device events:
// one reader thread per open device classifies button releases and DPI value
// changes into DeviceInputEvents; one dispatcher thread hands them to the main
// window as window messages.
#include "mouse/MouseConfig.h"

#include <windows.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

class FindDev;

struct DeviceInputEvent {
    int32_t deviceIndex = 0;
    int32_t kind = 0;      // DeviceEventKind
    int32_t position = 0;  // button position 0..19; 0 for a DPI value change
    int32_t value = 0;     // report byte 8, 6, 9 or 7 for kinds 1..4; 0 for kind 5
};

enum DeviceEventKind : int32_t {
    kEventDpiStage = 1,
    kEventProfile = 2,
    kEventLedMode = 3,
    kEventReportRate = 4,
    kEventDpiValue = 5,
};

constexpr int kButtonPositions = kMouseButtonCount;

// Guards every event queue and g_ButtonStates; unnamed, created unowned at start.
extern HANDLE g_InputEventMutex;
// Last seen state (0 or 1) of each button position, shared by all readers and
// the bridge's input reports.
extern int32_t g_ButtonStates[kButtonPositions];
// Link state of the active wired or 2.4 GHz device.
extern std::atomic<int32_t> g_UsbLinkState;

// First-in first-out queue of device events. Every access takes
// g_InputEventMutex; a push wakes the dispatcher.
class DeviceEventQueue {
public:
    DeviceEventQueue();
    ~DeviceEventQueue();
    DeviceEventQueue(const DeviceEventQueue&) = delete;
    DeviceEventQueue& operator=(const DeviceEventQueue&) = delete;

    void Push(const std::vector<DeviceInputEvent>& events);
    bool Front(DeviceInputEvent* event) const;  // false when empty
    void PopFront();
    size_t Size() const;
    // Waits until something was pushed; false once Stop was called.
    bool WaitForPush() const;
    // Ends the dispatcher's wait for good (the window is going away).
    void Stop();

private:
    std::deque<DeviceInputEvent> m_events;
    HANDLE m_pushed = nullptr;  // auto-reset
    std::atomic<bool> m_stopped{false};
};

// What the readers need of the mouse page's configuration, copied in one step
// under the lock with which the page replaces its configuration.
struct ReaderBindings {
    // Button number n (binding "btn_MouseKey_Click<n>" of the current
    // profile's key map) -> its KeyFunctionCode; a button without a binding
    // has no entry.
    std::map<int32_t, int32_t> functionCodes;
    // DPI slots of the current profile: non-zero when the slot is enabled.
    std::vector<uint8_t> dpiSlotEnabled;
};

// The main window as the readers and the dispatcher see it. The main window
// derives from it: the queue and the DPI values are its members.
class InputEventHost {
public:
    virtual ~InputEventHost() = default;

    // The window that receives the device messages.
    virtual HWND EventWindow() = 0;
    // The device records; their number does not change while readers run.
    virtual FindDev& DeviceFinder() = 0;
    // Rebuilds the key and lighting maps from folder + "/Config/DeviceFeature.ini",
    // under the key-map lock.
    virtual void LoadKeyLedMaps(const std::wstring& deviceFolder) = 0;
    // The key map under the key-map lock: device key number -> button number.
    virtual bool LookupKeyMap(int32_t key, int32_t* button) = 0;
    // A snapshot of the current bindings and DPI slots.
    virtual ReaderBindings CurrentBindings() = 0;
    // Called by a reader on its way out: clears the record's reader mark.
    virtual void ReaderEnded(int32_t deviceIndex) = 0;

    DeviceEventQueue m_events;
    std::atomic<int32_t> m_reportDpi{0};
    std::atomic<int32_t> m_prevReportDpi{-1};  // previous non-zero DPI value, -1 before the first
};

struct ReaderThreadArgs {
    InputEventHost* window = nullptr;
    int32_t deviceIndex = 0;
};

// Thread procedures (CreateThread). The reader owns and deletes its
// ReaderThreadArgs and returns 0 once its device record is closed. The
// dispatcher takes the InputEventHost and returns only after m_events.Stop().
DWORD WINAPI HidInputReaderThread(LPVOID readerThreadArgs);
DWORD WINAPI InputEventDispatcherThread(LPVOID inputEventHost);

// Where an input report came from: a reader thread of an open device, or
// the bridge (which queues no report-rate events and traces its DPI value as
// "InputDpiValue = %d").
enum class InputReportSource { Reader, Bridge };

// Classifies one input report of the device deviceIndex: button releases
// bound to DPI, profile, lighting or (from a reader) report-rate functions
// and DPI value changes become queued events. Bytes past `length` read as 0.
void ClassifyInputReport(InputEventHost& host, int32_t deviceIndex, const uint8_t* report, size_t length,
                         const std::wstring& deviceFolder, InputReportSource source);
