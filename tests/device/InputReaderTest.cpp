// The input readers and the event dispatcher end to end: the simulated mouse
// emits input report 5, a message-only window stands in for the main window.
#include <gtest/gtest.h>

#include "device/BridgeState.h"
#include "device/FindDev.h"
#include "device/InputEvents.h"
#include "base/WindowMessages.h"
#include "support/DeviceGlobalsGuard.h"
#include "support/MessageRecorder.h"
#include "support/PumpMessages.h"
#include "support/SimulatedMouse.h"

#include <chrono>
#include <functional>
#include <mutex>
#include <set>

namespace {

using Link = SimulatedMouse::Link;
using Report = SimulatedMouse::InputReport;

// The product ID decides which record a link belongs to: the wired one is record 0, the receiver
// record 1.
constexpr uint16_t kVid = 0x3A7C, kWiredPid = 0xA7E1, kReceiverPid = 0xA7E2;

using Message = RecordedMessage;

// The main window as the readers see it: a message-only window recording the
// device messages, a key map and the bindings of the current profile.
class TestHost : public InputEventHost {
public:
    TestHost()
    {
        // Device keys count from 1 and buttons from 0. With this map a button has the same number
        // as its bit position in the report, until a test changes an entry.
        for (int32_t key = 1; key <= 20; ++key)
            keyMap[key] = key - 1;
    }

    HWND EventWindow() override { return window.Handle(); }
    FindDev& DeviceFinder() override { return finder; }
    void LoadKeyLedMaps(const std::wstring& folder) override
    {
        // Called from a reader thread, hence the lock. A set keeps each folder once, however often
        // it is loaded.
        std::lock_guard<std::mutex> lock(m_lock);
        loadedFolders.insert(folder);
    }
    // Returns false for an unknown key and leaves the output alone, so a caller may use the button
    // only after true.
    bool LookupKeyMap(int32_t key, int32_t* button) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        const auto it = keyMap.find(key);
        if (it == keyMap.end())
            return false;
        *button = it->second;
        return true;
    }
    ReaderBindings CurrentBindings() override
    {
        // The bindings are copied out under the lock, so the caller works on a copy of its own
        // afterwards.
        std::lock_guard<std::mutex> lock(m_lock);
        return bindings;
    }
    void ReaderEnded(int32_t index) override
    {
        // Several readers can end at about the same time, each on its own thread.
        std::lock_guard<std::mutex> lock(m_lock);
        endedReaders.push_back(index);
    }

    // Handles the window's messages until done() holds; false after 10 s.
    bool PumpUntil(const std::function<bool()>& done) { return PumpMessagesUntil(done); }
    std::vector<Message> Take() { return window.Take(); }
    std::vector<int32_t> Ended()
    {
        // Returns a copy, so the test can compare it while readers go on adding to the list.
        std::lock_guard<std::mutex> lock(m_lock);
        return endedReaders;
    }

    FindDev finder;
    std::map<int32_t, int32_t> keyMap;
    ReaderBindings bindings;
    std::set<std::wstring> loadedFolders;
    MessageRecorderWindow window;  // UI thread only

private:
    std::mutex m_lock;
    std::vector<int32_t> endedReaders;
};

SimulatedMouse::LinkDesc Desc(uint16_t pid, const wchar_t* product, uint16_t reportLength = 15)
{
    SimulatedMouse::LinkDesc d;
    d.vendorId = kVid;
    d.productId = pid;
    d.product = product;
    d.inputReportLength = reportLength;
    return d;
}

// isUSB tells a cable record (1) from a receiver record (0). DevFolder becomes the last part of
// the folder whose key maps the reader has loaded.
DeviceRecord Record(uint16_t pid, const wchar_t* name, int32_t isUSB)
{
    DeviceRecord r;
    r.DevType = 1;
    r.Vid = {kVid};
    r.Pid = {pid};
    r.DevName = {name};
    r.isUSB = isUSB;
    r.DevFolder = L"MouseA";
    return r;
}

// Bit positions in the report's button word; SetUp binds each to a function code except where a
// test replaces the bindings.
constexpr int kProfileButton = 3, kDpiButton = 4, kLedButton = 5, kRateButton = 6, kPlainButton = 7,
              kSlotOffButton = 8;

// Runs the whole path on real threads: an emitted report is read by a reader thread, queued,
// turned into a window message by the dispatcher thread and collected by the recorder window. The
// test's own thread owns that window, so messages arrive only while it pumps.
class InputReader : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The order matters: a record's index is handed to its reader and comes back as the last
        // parameter of its messages.
        host.finder.devices = {Record(kWiredPid, L"Wired", 1), Record(kReceiverPid, L"Receiver", 0)};
        // Maps buttons to function codes. 22 posts the profile, 6 and 11 the DPI stage, 16 the
        // lighting mode and 10 the report rate, while 1 posts nothing.
        host.bindings.functionCodes = {{kProfileButton, 22}, {kDpiButton, 6},    {kLedButton, 16},
                                       {kRateButton, 10},    {kPlainButton, 1},  {kSlotOffButton, 11}};
        // Stages count from 1 and slots from 0, so the single 0, at slot 3, silences stage 4.
        host.bindings.dpiSlotEnabled = {1, 1, 1, 0, 1, 1, 1, 1};
        m_dispatcher = CreateThread(nullptr, 0, InputEventDispatcherThread, &host, 0, nullptr);
    }
    void TearDown() override
    {
        for (size_t i = 0; i < host.finder.devices.size(); ++i) {
            DeviceRecord& r = host.finder[i];
            if (!r.connected)
                continue;
            // The record is marked closed before its handles are, so a reader whose read then
            // fails finds its record closed and can end.
            r.connected = 0;
            mouse.Close(r.readHandle);
            mouse.Close(r.writeHandle);
        }
        // Ends the dispatcher, which is waited for with the readers below.
        host.m_events.Stop();
        m_threads.push_back(m_dispatcher);
        for (HANDLE t : m_threads) {
            // The wait goes on handling window messages. A thread that is blocked on delivering
            // one to this window could otherwise never finish, and the test would hang.
            EXPECT_TRUE(host.PumpUntil([&] { return WaitForSingleObject(t, 0) == WAIT_OBJECT_0; }));
            CloseHandle(t);
        }
    }

    // Opens record `index` on its link and starts its reader.
    void Start(Link link, size_t index, uint16_t reportLength = 15)
    {
        const bool wired = link == Link::Wired;
        mouse.Plug(link, Desc(wired ? kWiredPid : kReceiverPid, wired ? L"Wired" : L"Receiver", reportLength));
        // A failed assertion leaves only this function: no reader is started, but the calling test
        // goes on.
        ASSERT_TRUE(host.finder.OpenDevice(host.finder[index]));
        // The arguments are handed over to the thread; the test keeps no pointer to them.
        m_threads.push_back(CreateThread(nullptr, 0, HidInputReaderThread,
                                         new ReaderThreadArgs{&host, static_cast<int32_t>(index)}, 0, nullptr));
    }
    // Presses and releases a button with the rest of the report as given.
    void Click(Link link, int position, Report report)
    {
        // Both reports carry the same other values, because the message is made on release and
        // takes its value from there.
        report.buttons = static_cast<uint16_t>(1u << position);
        mouse.EmitInput(link, report);
        report.buttons = 0;
        mouse.EmitInput(link, report);
    }
    // Pumps until `count` messages arrived, then gives them back.
    std::vector<Message> Wait(size_t count)
    {
        // Take empties the recorder, so each call sees only the messages that came after the one
        // before. On a timeout the number that did arrive is printed.
        EXPECT_TRUE(host.window.WaitForMessages(count)) << host.window.Messages().size();
        return host.Take();
    }
    // A profile button release with profile 2: everything emitted before it
    // has been handled once its message is here.
    Message Sentinel(Link link)
    {
        // Returns the message to expect as well as causing it. The button sits above the low byte
        // and the value in it: 3 * 256 + 2 = 770.
        Click(link, kProfileButton, Report{.profile = 2});
        return {WM_DeviceProfile, kProfileButton * 256 + 2, link == Link::Wired ? 0 : 1};
    }

    DeviceGlobalsGuard globals;  // buttons up, no link, no bridge
    SimulatedMouse mouse;
    SimulatedMouse::Installation installed{mouse};
    TestHost host;
    HANDLE m_dispatcher = nullptr;
    std::vector<HANDLE> m_threads;
};

TEST_F(InputReader, ReleasesOfBoundButtonsBecomeDeviceMessages)
{
    Start(Link::Wired, 0);
    mouse.EmitInput(Link::Wired, Report{});
    // The first report from a newly opened device makes its link known, which posts one status
    // message before anything else.
    EXPECT_EQ(Wait(1), (std::vector<Message>{{WM_RefreshDeviceStatus, 1, 0}}));

    // Each value is the button times 256 plus the reported value. The lighting mode loses bit 0x40
    // on the way, so 0xC5 arrives as 0x85. Cases with an empty list must post nothing.
    const struct { int position; Report report; std::vector<Message> expected; } cases[] = {
        {kProfileButton, {.profile = 1}, {{WM_DeviceProfile, kProfileButton * 256 + 1, 0}}},
        {kDpiButton, {.dpiStage = 3}, {{WM_DeviceDpiStage, kDpiButton * 256 + 3, 0}}},
        {kDpiButton, {.dpiStage = 4}, {}},                      // slot 3 is disabled
        {kDpiButton, {.dpiStage = 0}, {}},                      // slot 0, but stage 0 posts nothing
        {kSlotOffButton, {.dpiStage = 2}, {{WM_DeviceDpiStage, kSlotOffButton * 256 + 2, 0}}},
        {kLedButton, {.ledMode = 0xC5}, {{WM_DeviceLedMode, kLedButton * 256 + 0x85, 0}}},
        {kRateButton, {.rateValue = 4}, {{WM_DeviceReportRate, kRateButton * 256 + 4, 0}}},
        {kPlainButton, {}, {}},                                 // a mouse button function
        {12, {}, {}},                                           // no binding at all
    };
    for (const auto& c : cases) {
        Report pressed = c.report;
        pressed.buttons = static_cast<uint16_t>(1u << c.position);
        mouse.EmitInput(Link::Wired, pressed); // the press alone queues nothing
        Click(Link::Wired, c.position, c.report);
        std::vector<Message> expected = c.expected;
        // Without this a case that expects nothing could only be checked by waiting for a timeout.
        // Here a stray message would come before the sentinel and break the comparison.
        expected.push_back(Sentinel(Link::Wired));
        EXPECT_EQ(Wait(expected.size()), expected) << "position " << c.position;
    }
    // The folder is built from the record's DevFolder.
    EXPECT_EQ(host.loadedFolders, std::set<std::wstring>{L"./res/MouseSkev/MouseA"});
    EXPECT_EQ(g_BridgeConnected, 0);
}

TEST_F(InputReader, KeyMapRenumbersTheButton)
{
    // Bit 3 is device key 4. The binding is looked up by the mapped button, so the message carries
    // 7 * 256 + 2 = 1794.
    host.keyMap[kProfileButton + 1] = 7;  // device key 4 is button 7
    host.bindings.functionCodes = {{7, 24}};
    Start(Link::Wired, 0);
    Click(Link::Wired, kProfileButton, Report{.profile = 2});
    EXPECT_EQ(Wait(2), (std::vector<Message>{{WM_RefreshDeviceStatus, 1, 0}, {WM_DeviceProfile, 7 * 256 + 2, 0}}));
    // A position without a key map entry is dropped by the dispatcher.
    host.keyMap.erase(kProfileButton + 1);
    // Button 3 is bound, yet its click gives nothing because the key lookup fails first. The
    // lighting click after it proves that the dispatcher went on. Codes 24 and 21 act like 22 and
    // 16 above.
    host.bindings.functionCodes = {{kProfileButton, 24}, {kLedButton, 21}};
    Click(Link::Wired, kProfileButton, Report{.profile = 2});
    Click(Link::Wired, kLedButton, Report{.ledMode = 3});
    EXPECT_EQ(Wait(1), (std::vector<Message>{{WM_DeviceLedMode, kLedButton * 256 + 3, 0}}));
}

TEST_F(InputReader, ChangedDpiValuesGiveOneEventEach)
{
    Start(Link::Wired, 0);
    // Of these six reports only one may give a message. 1600 is the change from an earlier value;
    // the repeats are none, and 0 does not count as a value, or the 800 after it would be a change
    // too.
    for (uint16_t dpi : {800, 800, 0, 800, 1600, 1600})
        mouse.EmitInput(Link::Wired, Report{.dpiValue = dpi});
    EXPECT_EQ(Wait(3), (std::vector<Message>{{WM_RefreshDeviceStatus, 1, 0},
                                              {WM_DeviceDpiValue, 0, 0},
                                              Sentinel(Link::Wired)}));
    // The message itself carries no value; the last DPI seen is kept here.
    EXPECT_EQ(host.m_prevReportDpi, 1600);
}

TEST_F(InputReader, ReceiverLinkLossStopsEventsUntilTheLinkReturns)
{
    Start(Link::Receiver, 1);
    // The receiver record has index 1, so every message in this test carries 1 where the wired
    // tests have 0.
    Click(Link::Receiver, kProfileButton, Report{.linkState = 1, .profile = 1});
    EXPECT_EQ(Wait(2), (std::vector<Message>{{WM_RefreshDeviceStatus, 1, 1},
                                              {WM_DeviceProfile, kProfileButton * 256 + 1, 1}}));
    // Link lost: one status message, and the release while unlinked gives nothing.
    Click(Link::Receiver, kProfileButton, Report{.linkState = 0, .profile = 1});
    // A report without any button is enough to bring the link back, and that posts the second
    // status message.
    mouse.EmitInput(Link::Receiver, Report{.linkState = 1});
    EXPECT_EQ(Wait(3), (std::vector<Message>{{WM_RefreshDeviceStatus, 1, 1},
                                              {WM_RefreshDeviceStatus, 1, 1},
                                              Sentinel(Link::Receiver)}));
}

TEST_F(InputReader, ShortReportsReadMissingBytesAsZero)
{
    // The device declares a 10-byte report: lighting mode (byte 9) is its last byte.
    Start(Link::Wired, 0, 10);
    // The DPI value lies beyond the tenth byte and never reaches the reader. The mode arrives as
    // 0x02, again without bit 0x40.
    Click(Link::Wired, kLedButton, Report{.ledMode = 0x42, .dpiValue = 800});
    Click(Link::Wired, kLedButton, Report{.ledMode = 0x43, .dpiValue = 1600});
    EXPECT_EQ(Wait(3), (std::vector<Message>{{WM_RefreshDeviceStatus, 1, 0},
                                              {WM_DeviceLedMode, kLedButton * 256 + 0x02, 0},
                                              {WM_DeviceLedMode, kLedButton * 256 + 0x03, 0}}));
    // Still the starting value, as the missing bytes read as 0 and 0 is not taken as a DPI.
    EXPECT_EQ(host.m_prevReportDpi, -1); // DPI bytes 11 and 12 are not in the report
    // A report of another ID only updates the link state.
    std::vector<uint8_t> other = Report{.buttons = 1u << kProfileButton}.Bytes(10);
    // Only the ID changes. Neither report may post anything, so the sentinel is the one message
    // that follows.
    other[0] = 4;
    mouse.EmitInput(Link::Wired, other);
    other[2] = 0;
    mouse.EmitInput(Link::Wired, other);
    EXPECT_EQ(Wait(1), (std::vector<Message>{Sentinel(Link::Wired)}));
}

TEST_F(InputReader, EventsQueuedWhileTheWindowIsBusyArriveInOrder)
{
    Start(Link::Wired, 0);
    mouse.EmitInput(Link::Wired, Report{});
    EXPECT_EQ(Wait(1).size(), 1u);
    std::vector<Message> expected;
    // The profile numbers run from 0 to 149 and fit the low byte, so all 150 messages differ and a
    // lost, doubled or swapped one shows.
    for (int i = 0; i < 150; ++i) {
        Click(Link::Wired, kProfileButton, Report{.profile = static_cast<uint8_t>(i)});
        expected.push_back({WM_DeviceProfile, static_cast<WPARAM>(kProfileButton * 256 + i), 0});
    }
    // The window handles nothing until the reader has read every report.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // This thread sleeps without pumping, so the events pile up behind the window. The time limit
    // keeps a stuck reader from hanging the test.
    while (mouse.PendingInputCount(Link::Wired) && std::chrono::steady_clock::now() < limit)
        Sleep(5);
    EXPECT_EQ(Wait(150), expected);
}

TEST_F(InputReader, ReaderEndsWhenItsRecordIsClosed)
{
    Start(Link::Wired, 0);
    Start(Link::Receiver, 1);
    // Unplugged first, because a removal notification leaves a record open while its device is
    // still present.
    mouse.Unplug(Link::Receiver);
    wchar_t name[120];
    swprintf(name, 120, L"\\\\?\\HID#VID_%04X&PID_%04X#x", kVid, kReceiverPid);
    // Counts the whole name buffer, so the stated size also covers the unused characters after the
    // terminator.
    std::vector<uint8_t> storage(offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name) + sizeof name);
    auto* header = reinterpret_cast<DEV_BROADCAST_DEVICEINTERFACE_W*>(storage.data());
    header->dbcc_size = static_cast<DWORD>(storage.size());
    header->dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    wcscpy(header->dbcc_name, name);
    ASSERT_EQ(host.finder.OnDeviceChange(DBT_DEVICEREMOVECOMPLETE, reinterpret_cast<DEV_BROADCAST_HDR*>(header)), 1);
    // The list must hold exactly the receiver's index: its reader has ended and reported it, while
    // the wired reader is still running.
    EXPECT_TRUE(host.PumpUntil([&] { return host.Ended() == std::vector<int32_t>{1}; }));
    // Closing one record leaves the other connected, although both share the vendor ID.
    EXPECT_EQ(host.finder[0].connected, 1);
}

} // namespace
