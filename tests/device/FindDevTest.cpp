// The device finder over the simulated mouse: matching, opening, arrival and
// removal, and the notification names it reads.
#include <gtest/gtest.h>

#include "device/FindDev.h"
#include "device/HidTransport.h"
#include "support/DeviceGlobalsGuard.h"
#include "support/SimulatedMouse.h"

#include <cstddef>
#include <cstring>

namespace {

using Link = SimulatedMouse::Link;

// Both links share the vendor ID, so the product ID alone tells their records and notifications
// apart.
constexpr uint16_t kVid = 0x3A7C, kWiredPid = 0xA7E1, kReceiverPid = 0xA7E2;

// Sets only what the finder matches on; the collections, report length and status keep the
// simulation's defaults unless a test changes them.
SimulatedMouse::LinkDesc Desc(uint16_t pid, const wchar_t* product)
{
    SimulatedMouse::LinkDesc d;
    d.vendorId = kVid;
    d.productId = pid;
    d.product = product;
    return d;
}

// The vendor list starts with an ID that no device here has, so a match shows that the search goes
// past the first element. With cmp 0 the product string is ignored; types other than 1 also have
// their status read on opening.
DeviceRecord Record(uint16_t pid, std::vector<std::wstring> names, int32_t cmp = 1, int32_t type = 1)
{
    DeviceRecord r;
    r.DevType = type;
    r.Vid = {0x1111, kVid};
    r.Pid = {pid};
    r.DevName = std::move(names);
    r.DevCmpStr = cmp;
    return r;
}

// The finder keeps its paths in upper case, so the simulated paths are raised before they are
// compared.
std::wstring Upper(std::wstring text)
{
    for (auto& ch : text)
        ch = towupper(ch);
    return text;
}

// A device-interface notification whose name holds `name`.
struct Notification {
    // The structure ends in a one-element name array and is really of variable length. The storage
    // therefore runs from the start to the name's offset, plus the name and its terminator.
    explicit Notification(const std::wstring& name, DWORD type = DBT_DEVTYP_DEVICEINTERFACE)
        : storage(offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name) + (name.size() + 1) * sizeof(wchar_t))
    {
        auto* h = reinterpret_cast<DEV_BROADCAST_DEVICEINTERFACE_W*>(storage.data());
        h->dbcc_size = static_cast<DWORD>(storage.size());
        h->dbcc_devicetype = type;
        std::memcpy(h->dbcc_name, name.c_str(), (name.size() + 1) * sizeof(wchar_t));
    }
    // The pointer leads into this object's storage and is good only while the object lives. A
    // temporary lasts to the end of the full expression, which covers the call it is passed to.
    const DEV_BROADCAST_HDR* header() const { return reinterpret_cast<const DEV_BROADCAST_HDR*>(storage.data()); }
    std::vector<uint8_t> storage;
};

// Members are destroyed in reverse order: the finder goes first, the simulation is uninstalled
// before the mouse it refers to is gone, and the globals are restored last.
class FindDevTest : public ::testing::Test {
protected:
    DeviceGlobalsGuard globals;  // the opened device's handle is forgotten afterwards
    SimulatedMouse mouse;
    SimulatedMouse::Installation installed{mouse};
    FindDev finder;

    std::wstring Name(uint16_t pid) const
    {
        wchar_t text[120];
        // Only the two IDs vary. %04X pads them to the four digits that the reader of these names
        // expects.
        swprintf(text, 120, L"\\\\?\\HID#VID_%04X&PID_%04X&MI_00#7&1a2b&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030}",
                 kVid, pid);
        return text;
    }
    int32_t Change(WPARAM event, uint16_t pid) { return finder.OnDeviceChange(event, Notification(Name(pid)).header()); }
};

TEST_F(FindDevTest, ProductStringsAndIdsDecideWhatOpens)
{
    // One matching name anywhere in the list is enough, and the comparison is exact. An empty name
    // is a real entry that matches an empty product only, whereas an empty list opens the device
    // here because cmp is 0.
    const struct { std::vector<std::wstring> names; int32_t cmp; const wchar_t* product; bool opens; } cases[] = {
        {{L"MouseA Gaming Mouse"}, 1, L"MouseA Gaming Mouse", true},
        {{L"Other", L"MouseA Gaming Mouse"}, 1, L"MouseA Gaming Mouse", true},
        {{L"mousea gaming mouse"}, 1, L"MouseA Gaming Mouse", false},  // case matters
        {{L"mousea gaming mouse"}, 0, L"MouseA Gaming Mouse", true},   // ids alone decide
        {{L""}, 1, L"", true},                                         // empty name, empty product
        {{L""}, 1, L"MouseA Gaming Mouse", false},
        {{}, 0, L"Anything", true},
    };
    for (const auto& c : cases) {
        mouse.Plug(Link::Wired, Desc(kWiredPid, c.product));
        DeviceRecord r = Record(kWiredPid, c.names, c.cmp);
        EXPECT_EQ(finder.OpenDevice(r), c.opens) << (c.names.empty() ? "" : std::string(c.names[0].begin(), c.names[0].end()));
        EXPECT_EQ(r.connected, c.opens ? 1 : 0);
        if (c.opens) {
            // An open record holds two handles, one for reading input reports and one for writing
            // commands.
            EXPECT_NE(r.readHandle, nullptr);
            EXPECT_NE(r.writeHandle, nullptr);
            EXPECT_EQ(r.inputCaps.UsagePage, 0xFF00);
            EXPECT_EQ(r.inputCaps.InputReportByteLength, 15);
            // devicePath is the path of the command collection; the input collection's path is
            // kept apart in readPath.
            EXPECT_EQ(r.devicePath, Upper(mouse.CommandPath(Link::Wired)));
            // The record does not close its handles when it goes out of scope, so the test does.
            // The count below is then zero for matches and mismatches alike, and a handle left
            // over from a refused candidate would show.
            mouse.Close(r.readHandle);
            mouse.Close(r.writeHandle);
        }
        EXPECT_EQ(mouse.OpenHandleCount(), 0);
        mouse.Unplug(Link::Wired);
    }
    // An id that is not in the lists, or an empty list, matches nothing.
    mouse.Plug(Link::Wired, Desc(kWiredPid, L"M"));
    DeviceRecord wrongPid = Record(kReceiverPid, {L"M"});
    DeviceRecord noVid = Record(kWiredPid, {L"M"});
    // An empty ID list means no ID is accepted, not that every ID is.
    noVid.Vid.clear();
    EXPECT_FALSE(finder.OpenDevice(wrongPid));
    EXPECT_FALSE(finder.OpenDevice(noVid));
}

TEST_F(FindDevTest, HalfPresentDeviceStaysClosedWithoutLeakingHandles)
{
    // The device has only its input collection in the first round and only its command collection
    // in the second. A record needs both, so whatever was opened for the half that exists must be
    // closed again.
    for (bool input : {true, false}) {
        SimulatedMouse::LinkDesc d = Desc(kWiredPid, L"M");
        d.hasInputCollection = input;
        d.hasCommandCollection = !input;
        mouse.Plug(Link::Wired, d);
        DeviceRecord r = Record(kWiredPid, {L"M"});
        EXPECT_FALSE(finder.OpenDevice(r));
        EXPECT_EQ(r.connected, 0);
        EXPECT_EQ(r.readHandle, nullptr);
        EXPECT_EQ(mouse.OpenHandleCount(), 0);
        mouse.Unplug(Link::Wired);
    }
}

TEST_F(FindDevTest, OnlyTheFirstHundredInterfacesAreLookedAt)
{
    // The gaps take indexes 0 to 98. The search ends after index 99, so it sees one of the
    // device's two collections and must treat the device as half present.
    for (int i = 0; i < 99; ++i)
        mouse.AddGap();
    mouse.Plug(Link::Wired, Desc(kWiredPid, L"M")); // indexes 99 and 100
    DeviceRecord r = Record(kWiredPid, {L"M"});
    EXPECT_FALSE(finder.OpenDevice(r));
    EXPECT_EQ(mouse.OpenHandleCount(), 0);
}

TEST_F(FindDevTest, OtherDeviceTypesReadFeatureReportSeven)
{
    SimulatedMouse::LinkDesc d = Desc(kWiredPid, L"M");
    // The simulation hands this value out in the feature report, so finding it in the record shows
    // that the report was read.
    d.statusValue = 0x1234;
    mouse.Plug(Link::Wired, d);
    DeviceRecord r = Record(kWiredPid, {L"M"}, 1, 2);
    ASSERT_TRUE(finder.OpenDevice(r));
    EXPECT_EQ(r.statusValue, 0x1234);
    // Opening a record of this type also publishes its write handle, the one the command functions
    // send through.
    EXPECT_EQ(g_DeviceWriteHandle, r.writeHandle);
    // Cleared so that the second half can show that opening a type 1 record does not set it.
    g_DeviceWriteHandle = nullptr;

    DeviceRecord mouseRecord = Record(kWiredPid, {L"M"});
    ASSERT_TRUE(finder.OpenDevice(mouseRecord));
    // 255 stands for a status that was not read; a closed record goes back to it as well.
    EXPECT_EQ(mouseRecord.statusValue, 255);
    EXPECT_EQ(g_DeviceWriteHandle, nullptr);
}

TEST_F(FindDevTest, ClosingARecordTakesItsHandleOutOfTheCommandPath)
{
    // Type 2, because opening a type 1 record would leave the global write handle unset and there
    // would be nothing to withdraw.
    finder.devices = {Record(kWiredPid, {L"M"}, 1, 2)};
    mouse.Plug(Link::Wired, Desc(kWiredPid, L"M"));
    ASSERT_EQ(Change(DBT_DEVICEARRIVAL, kWiredPid), 1);
    ASSERT_NE(g_DeviceWriteHandle, nullptr);
    EXPECT_EQ(g_DeviceWriteHandle, finder[0].writeHandle);

    // The device has to be gone before the notification comes: removal looks at what is still
    // present and keeps a record whose device is there.
    mouse.Unplug(Link::Wired);
    ASSERT_EQ(Change(DBT_DEVICEREMOVECOMPLETE, kWiredPid), 1);
    // Windows may give a closed handle's value to another object, so a value kept here could send
    // commands to something unrelated.
    EXPECT_EQ(g_DeviceWriteHandle, nullptr); // not the closed handle's value
}

TEST_F(FindDevTest, ArrivalOpensAndRemovalClosesTheMatchingRecord)
{
    finder.devices = {Record(kWiredPid, {L"Wired"}), Record(kReceiverPid, {L"Receiver"})};
    // A notification only prompts a search. With no device to be found nothing changes, and the
    // result is 0.
    EXPECT_EQ(Change(DBT_DEVICEARRIVAL, kWiredPid), 0); // nothing plugged yet

    mouse.Plug(Link::Receiver, Desc(kReceiverPid, L"Receiver"));
    ASSERT_EQ(Change(DBT_DEVICEARRIVAL, kReceiverPid), 1);
    // Tells the caller which way the last change went: 0 after an arrival, 1 after a removal.
    EXPECT_EQ(finder.deviceRemoved, 0);
    EXPECT_EQ(finder[0].connected, 0);
    EXPECT_EQ(finder[1].connected, 1);
    EXPECT_EQ(mouse.OpenHandleCount(), 2);

    mouse.Unplug(Link::Receiver);
    ASSERT_EQ(Change(DBT_DEVICEREMOVECOMPLETE, kReceiverPid), 1);
    EXPECT_EQ(finder.deviceRemoved, 1);
    EXPECT_EQ(finder[1].connected, 0);
    EXPECT_EQ(finder[1].statusValue, 255);
    EXPECT_TRUE(finder[1].devicePath.empty());
    EXPECT_EQ(finder[1].readHandle, nullptr);
    EXPECT_EQ(mouse.OpenHandleCount(), 0);
    // The record is already closed, so a repeated notification for the same device reports no
    // further change.
    EXPECT_EQ(Change(DBT_DEVICEREMOVECOMPLETE, kReceiverPid), 0);
    EXPECT_EQ(Change(0x0007, kReceiverPid), 0); // another event
}

TEST_F(FindDevTest, RemovalLeavesAPresentRecordAsItIs)
{
    finder.devices = {Record(kWiredPid, {L"M"})};
    mouse.Plug(Link::Wired, Desc(kWiredPid, L"M"));
    // Same IDs and product string as the record's device but other usages, so its notifications
    // look the same while it is neither of the collections in use.
    const std::wstring sibling = mouse.AddForeignInterface(kVid, kWiredPid, L"M", 0x0001, 0x0002);
    ASSERT_EQ(Change(DBT_DEVICEARRIVAL, kWiredPid), 1);
    // Kept for comparison: equal values afterwards show that the record was left alone, not closed
    // and opened again.
    const HANDLE read = finder[0].readHandle, write = finder[0].writeHandle;

    // Another interface of the composite device goes; the record's remain.
    mouse.RemoveForeignInterface(sibling);
    // A composite device can send one removal for each interface, so the result must stay the same
    // when they repeat.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Change(DBT_DEVICEREMOVECOMPLETE, kWiredPid), 0);
    EXPECT_EQ(finder[0].connected, 1);
    EXPECT_EQ(finder[0].readHandle, read);
    EXPECT_EQ(finder[0].writeHandle, write);
    EXPECT_EQ(mouse.OpenHandleCount(), 2); // nothing re-opened, nothing leaked
}

TEST_F(FindDevTest, RemovalDoesNotSwitchToAnIdenticalDevice)
{
    // The same device twice: on the cable and (as identical hardware) on the
    // receiver link.
    finder.devices = {Record(kWiredPid, {L"M"})};
    mouse.Plug(Link::Wired, Desc(kWiredPid, L"M"));
    mouse.Plug(Link::Receiver, Desc(kWiredPid, L"M"));
    ASSERT_EQ(Change(DBT_DEVICEARRIVAL, kWiredPid), 1);
    // With two identical devices the search takes the first, here the one on the cable.
    EXPECT_EQ(finder[0].readPath, Upper(mouse.InputPath(Link::Wired)));
    mouse.Unplug(Link::Wired);
    // The other device matches by IDs and name too. The record must close all the same, so
    // presence has to be judged by the opened paths.
    ASSERT_EQ(Change(DBT_DEVICEREMOVECOMPLETE, kWiredPid), 1);
    EXPECT_EQ(finder[0].connected, 0);
    EXPECT_EQ(mouse.OpenHandleCount(), 0);
    // The remaining device is opened by its own arrival.
    ASSERT_EQ(Change(DBT_DEVICEARRIVAL, kWiredPid), 1);
    EXPECT_EQ(finder[0].connected, 1);
}

TEST_F(FindDevTest, RecordWithEmptyNameListIsClosedOnRemoval)
{
    // With cmp 0 and no names the record opened by its IDs alone. Removal must match it by the
    // same rule, or it would stay connected with dead handles.
    finder.devices = {Record(kWiredPid, {}, 0)};
    mouse.Plug(Link::Wired, Desc(kWiredPid, L"M"));
    ASSERT_EQ(Change(DBT_DEVICEARRIVAL, kWiredPid), 1);
    mouse.Unplug(Link::Wired);
    EXPECT_EQ(Change(DBT_DEVICEREMOVECOMPLETE, kWiredPid), 1);
    EXPECT_EQ(finder[0].connected, 0);
    EXPECT_EQ(mouse.OpenHandleCount(), 0);
}

TEST_F(FindDevTest, FailedArrivalClosesARecordWhoseDeviceHasGone)
{
    finder.devices = {Record(kWiredPid, {L"M"})};
    mouse.Plug(Link::Wired, Desc(kWiredPid, L"M"));
    ASSERT_EQ(Change(DBT_DEVICEARRIVAL, kWiredPid), 1);
    mouse.Unplug(Link::Wired); // its removal notification never came
    // The device comes back without its command collection, so the arrival finds part of it but
    // cannot open it.
    SimulatedMouse::LinkDesc half = Desc(kWiredPid, L"M");
    half.hasCommandCollection = false;
    mouse.Plug(Link::Wired, half);
    // The record still counts as connected from before. The arrival cannot renew it and closes it,
    // which is a change and gives 1, reported as a removal although the event was an arrival.
    EXPECT_EQ(Change(DBT_DEVICEARRIVAL, kWiredPid), 1);
    EXPECT_EQ(finder.deviceRemoved, 1);
    EXPECT_EQ(finder[0].connected, 0);
    EXPECT_EQ(mouse.OpenHandleCount(), 0);
}

TEST_F(FindDevTest, NotificationNamesAreReadWithinTheirBounds)
{
    // Neither start value can come from four hex digits, so an output that was not written would
    // be noticed.
    int32_t vid = -1, pid = -1;
    EXPECT_TRUE(ReadNotificationIds(Notification(Name(0xBEEF)).header(), &vid, &pid));
    EXPECT_EQ(vid, kVid);
    EXPECT_EQ(pid, 0xBEEF);
    // Reading stops at the first character that is no hex digit, so 12zz gives 0x12. Lower case is
    // accepted: 0AbC gives 0xABC.
    EXPECT_TRUE(ReadNotificationIds(Notification(L"\\\\?\\HID#VID_12zz&PID_0AbC").header(), &vid, &pid));
    EXPECT_EQ(vid, 0x12);
    EXPECT_EQ(pid, 0xABC);

    finder.devices = {Record(kWiredPid, {L"M"})};
    mouse.Plug(Link::Wired, Desc(kWiredPid, L"M"));
    // An empty name, one that ends before the IDs, and one a digit short of a full product ID. The
    // matching device is plugged in, so only the name keeps the record closed.
    for (const wchar_t* name : {L"", L"\\\\?\\H", L"\\\\?\\HID#VID_3A7C&PID_A7E"})
        for (WPARAM event : {WPARAM(DBT_DEVICEARRIVAL), WPARAM(DBT_DEVICEREMOVECOMPLETE)})
            EXPECT_EQ(finder.OnDeviceChange(event, Notification(name).header()), 0);
    EXPECT_EQ(finder.OnDeviceChange(DBT_DEVICEARRIVAL, Notification(Name(kWiredPid), DBT_DEVTYP_VOLUME).header()), 0);
    EXPECT_EQ(finder.OnDeviceChange(DBT_DEVICEARRIVAL, nullptr), 0);
    // A header whose size cuts the name short.
    Notification cut(Name(kWiredPid));
    // Twenty characters end right after "PID". The digits are still in the storage behind that
    // point, so a reader that ignored the stated size would find them and open the record.
    reinterpret_cast<DEV_BROADCAST_HDR*>(cut.storage.data())->dbch_size =
        static_cast<DWORD>(offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name) + 20 * sizeof(wchar_t));
    EXPECT_EQ(finder.OnDeviceChange(DBT_DEVICEARRIVAL, cut.header()), 0);
    EXPECT_EQ(finder[0].connected, 0);
    // The same name at its full size opens the record, which shows that the refusals above came
    // from the notifications and not from the setup.
    EXPECT_EQ(finder.OnDeviceChange(DBT_DEVICEARRIVAL, Notification(Name(kWiredPid)).header()), 1);
}

} // namespace
