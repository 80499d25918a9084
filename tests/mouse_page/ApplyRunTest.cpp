// One apply run against the simulated mouse, with counted protocol waits.
#include "mouse/page/ApplyRun.h"

#include "device/BridgeState.h"
#include "device/HidTransport.h"
#include "support/ProtocolTestSupport.h"

#include <gtest/gtest.h>

#include <mutex>
#include <sstream>

namespace {

// Calls RunApply with a job and a device image against a simulated mouse, then checks the returned
// outcome, the reports the mouse logged and the ids and objects it holds. The fixture gives the
// job's profiles ids from 100 upwards, so a test steers a full run by the id it puts on the mouse:
// the same id means nothing to write, another one a whole write. Run clears the log first, so Sent
// shows the last run only. Job and image live on between runs, so a test with several runs must
// reset what the one before changed.
const wchar_t kMouseA[] = L"./res/MouseSkev/MouseA";

// The two bytes by which the tests tell reports apart. Bit 0x80 of the command marks a read, so
// 0x82 reads what command 2 writes.
struct Report {
    int command;   // with the read flag
    int argument;
};

std::vector<Report> Reports(const std::vector<std::vector<uint8_t>>& raw)
{
    std::vector<Report> out;
    // Needs at least six bytes in each report, as the argument is byte 5.
    for (const auto& r : raw)
        out.push_back({r[3], r[5]});
    return out;
}

// A negative argument matches any, because 0 is a real one. The read flag is part of the
// comparison: counting command 2 leaves out the 0x82 reads.
size_t CountOf(const std::vector<Report>& reports, int command, int argument = -1)
{
    size_t n = 0;
    for (const Report& r : reports)
        n += r.command == command && (argument < 0 || r.argument == argument);
    return n;
}

size_t Writes(const std::vector<Report>& reports)
{
    size_t n = 0;
    for (const Report& r : reports)
        n += (r.command & 0x80) == 0;
    return n;
}

class ApplyRunTest : public SimulatedDeviceTest {
protected:
    void SetUp() override
    {
        SimulatedDeviceTest::SetUp();
        job.config.ReadDeviceFeature(kMouseA);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a half
        // loaded job.
        ASSERT_TRUE(job.config.LoadJson(kMouseA));
        job.config.curporfile = 0;
        for (int n = 0; n < 4; ++n)
            job.config.profileSyncIds[n] = static_cast<uint16_t>(100 + n);
        job.linkType = 1;
    }

    ApplyOutcome Run(bool pending = false)
    {
        // The log is emptied here but the mouse keeps its ids and objects, so a state set up by
        // the test is still there for the run.
        mouse.ClearLog();
        return RunApply(job, image, [pending] { return pending; });
    }

    std::vector<Report> Sent() const { return Reports(mouse.SetReports()); }

    // Everything a whole write of profile 0 sets on the device, its id aside.
    std::vector<std::vector<uint8_t>> ProfileOnDevice() const
    {
        std::vector<std::vector<uint8_t>> objects;
        for (const auto& [command, argument] : kProfileObjects)
            objects.push_back(mouse.Object(command, argument));
        return objects;
    }

    // Overwrites each object at its present size with 0xEE, so that content found there later must
    // have come from a run and not from before it.
    void SpoilProfileOnDevice()
    {
        for (const auto& [command, argument] : kProfileObjects)
            mouse.SetObject(command, argument, std::vector<uint8_t>(mouse.Object(command, argument).size(), 0xEE));
    }

    // Pairs of command and argument. The sync ids, command 2 with argument 1, are left out because
    // a renewed id would make two equal profiles compare as different. An object added to the
    // whole write has to be added here too, or the cut-off test will not notice its loss.
    static constexpr std::pair<uint8_t, uint8_t> kProfileObjects[] = {
        {2, 2}, {2, 3}, {2, 5}, {2, 6}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {9, 0}, {10, 6}};

    ApplyJob job;
    DeviceSettings image;
};

} // namespace

TEST_F(ApplyRunTest, EqualIdsOverTheCableWriteNothing)
{
    // Matches the id SetUp gave profile 0, so a full request finds the device up to date.
    mouse.SetSyncId(0, 100);
    job.request.full = true;
    const ApplyOutcome out = Run();
    EXPECT_FALSE(out.written);
    EXPECT_FALSE(out.renewed);
    EXPECT_TRUE(out.idsRead);
    const auto sent = Sent();
    EXPECT_EQ(Writes(sent), 0u);
    EXPECT_EQ(CountOf(sent, 0x82, 2), 1u);   // the active profile
    EXPECT_GE(CountOf(sent, 0x82, 1), 1u);   // the sync ids
    EXPECT_EQ(mouse.SyncId(0), 100);
}

TEST_F(ApplyRunTest, DifferentIdsWriteTheProfileAndRenewItsId)
{
    mouse.SetSyncId(0, 7);
    // 55 differs from the job's 101 as well, but profile 1 is not the active one: it keeps its id
    // on the mouse, and its entry in newIds stays 0, meaning not renewed.
    mouse.SetSyncId(1, 55);
    job.request.full = true;
    const ApplyOutcome out = Run();
    EXPECT_TRUE(out.written);
    ASSERT_TRUE(out.renewed);
    EXPECT_NE(out.newIds[0], 0);
    EXPECT_EQ(out.newIds[1], 0);
    EXPECT_EQ(mouse.SyncId(0), out.newIds[0]);
    EXPECT_EQ(mouse.SyncId(1), 55);
    const auto sent = Sent();
    for (int command : {3, 6, 7, 9})
        EXPECT_GE(CountOf(sent, command), 1u) << command;
    EXPECT_EQ(job.config.profileSyncIds[0], out.newIds[0]);
}

TEST_F(ApplyRunTest, KeysOnlyRenewsEveryIdAndSendsTheCurrentOne)
{
    job.config.curporfile = 1;
    mouse.SetActiveProfile(1);
    // All three ids equal the job's, so without keysOnly this run would write nothing.
    mouse.SetSyncId(0, 100);
    mouse.SetSyncId(1, 101);
    mouse.SetSyncId(2, 102);
    job.request.full = true;
    job.request.keysOnly = true;
    const ApplyOutcome out = Run();
    ASSERT_TRUE(out.renewed);
    for (int n = 0; n < 3; ++n)
        EXPECT_NE(out.newIds[n], 0) << n;
    EXPECT_EQ(mouse.SyncId(1), out.newIds[1]);
    // Only the id of the current profile is sent; the mouse keeps the old ones for the other two,
    // although the job now has new ids for them.
    EXPECT_EQ(mouse.SyncId(0), 100);
    EXPECT_EQ(mouse.SyncId(2), 102);
    const auto sent = Sent();
    EXPECT_EQ(CountOf(sent, 6), 0u) << "only the buttons are written";
    EXPECT_GE(CountOf(sent, 4), 1u);
}

TEST_F(ApplyRunTest, ADeviceThatNeverAnswersGetsAFullWriteEveryTime)
{
    // The id is equal but cannot be read, and an unread id must count as different. The second run
    // shows that the first did not make the device pass for up to date.
    mouse.SetSyncId(0, 100);
    mouse.SetNeverAnswer(true);
    job.request.full = true;
    for (int run = 0; run < 2; ++run) {
        const ApplyOutcome out = Run();
        EXPECT_TRUE(out.written) << run;
        EXPECT_FALSE(out.idsRead);
        EXPECT_GE(CountOf(Sent(), 6), 1u);
    }
}

TEST_F(ApplyRunTest, PartialWritesRepeatByLink)
{
    // Link 1 sends once whatever WriteTimes says. Link 2 sends WriteTimes times, and a value of 0
    // or below falls back to 4.
    const struct { int link; int writeTimes; size_t repeats; } cases[] = {
        {1, 3, 1}, {2, 3, 3}, {2, 0, 4}, {2, -2, 4}};
    for (const auto& c : cases) {
        job.linkType = c.link;
        job.config.feature.WriteTimes = c.writeTimes;
        job.request = ApplyRequest();
        // Bit n of groups asks for command n, so this sends command 6 alone, followed by the
        // renewed id.
        job.request.groups = 1u << 6;
        const ApplyOutcome out = Run();
        EXPECT_TRUE(out.written);
        const auto sent = Sent();
        EXPECT_EQ(CountOf(sent, 6), c.repeats) << c.link << "/" << c.writeTimes;
        EXPECT_EQ(CountOf(sent, 2, 1), c.repeats) << "the renewed id goes as often";
    }
}

TEST_F(ApplyRunTest, DirtyPowerItemsAreAllWritten)
{
    job.config.power.SleepTime = 7;
    job.config.power.LODHeight = 1;
    job.request.groups = 1u << 2;
    // Command 2 covers several items, and this mask picks which of them go out; the one with
    // argument 4 is not marked and must not be sent.
    job.request.power = kPowerSleep | kPowerLiftOff;
    Run();
    // SleepTime is held in minutes and the device counts seconds, so 7 becomes 420.
    EXPECT_EQ(mouse.SleepSeconds(), 7 * 60);
    const auto sent = Sent();
    EXPECT_EQ(CountOf(sent, 2, 3), 1u);
    EXPECT_EQ(CountOf(sent, 2, 6), 1u);
    EXPECT_EQ(CountOf(sent, 2, 4), 0u);
}

TEST_F(ApplyRunTest, DeviceProfileIsAdoptedOnlyAfterASuccessfulRead)
{
    mouse.SetActiveProfile(2);
    // Equal to the job's id for profile 2, so after the switch from 1 to 2 the run has nothing to
    // write and reads the settings back instead.
    mouse.SetSyncId(2, 102);
    job.config.curporfile = 1;
    job.request.full = true;
    job.request.adoptProfile = true;
    ApplyOutcome out = Run();
    EXPECT_EQ(out.profile, 2);
    EXPECT_TRUE(out.profileAdopted);
    EXPECT_TRUE(out.readBack);
    EXPECT_FALSE(out.written);

    mouse.SetNeverAnswer(true);
    // Set again so that the 1 expected below is the profile held at the start of this run, not a
    // leftover of the 2 adopted before.
    job.config.curporfile = 1;
    out = Run();
    EXPECT_EQ(out.profile, 1) << "a failed read keeps the held profile";
    EXPECT_FALSE(out.profileAdopted);
}

TEST_F(ApplyRunTest, NoNewIdWhileNewerChangesWait)
{
    mouse.SetSyncId(0, 7);
    job.request.full = true;
    const ApplyOutcome out = Run(/*pending=*/true);
    EXPECT_TRUE(out.written);
    EXPECT_FALSE(out.renewed);
    // The job keeps 100 while the mouse goes from 7 to 0, an id that never counts as equal, so a
    // start before the waiting changes are written leads to a whole write.
    EXPECT_EQ(job.config.profileSyncIds[0], 100);
    EXPECT_EQ(mouse.SyncId(0), 0) << "the device holds no id until the waiting changes are written";
}

TEST_F(ApplyRunTest, BridgeRunWithEqualIdsStillRenewsTheId)
{
    std::mutex lock;
    std::vector<std::string> texts;
    // The sender captures the local lock and texts by reference, so the global must be cleared
    // before this test returns.
    g_BridgeSender = [&](const char* text) {
        std::lock_guard<std::mutex> guard(lock);
        texts.emplace_back(text);
        return true;
    };
    g_BridgeConnected = 1;
    job.bridge = true;
    // On the bridge the device's ids come in with the job, so equal ids are set up here and not on
    // the mouse.
    std::copy(std::begin(job.config.profileSyncIds), std::end(job.config.profileSyncIds), std::begin(job.bridgeSyncIds));
    job.request.full = true;
    const ApplyOutcome out = Run();
    // Both globals are reset before the first ASSERT, which could otherwise leave the test early
    // with the sender still pointing at dead locals.
    g_BridgeConnected = 0;
    g_BridgeSender = nullptr;

    EXPECT_TRUE(mouse.SetReports().empty()) << "nothing goes over HID";
    EXPECT_FALSE(out.written);
    ASSERT_TRUE(out.renewed);
    EXPECT_TRUE(out.bridgeRefresh);
    std::vector<Report> sent;
    for (const std::string& text : texts) {
        // Each text is a report as hex bytes with spaces between, so "82" parses to 0x82. The size
        // is checked before bytes 3 and 5 are used.
        std::istringstream in(text);
        std::vector<int> bytes;
        for (unsigned v; in >> std::hex >> v;)
            bytes.push_back(static_cast<int>(v));
        ASSERT_GE(bytes.size(), 6u);
        sent.push_back({bytes[3], bytes[5]});
    }
    EXPECT_EQ(CountOf(sent, 0x82, 2), 1u);
    EXPECT_EQ(CountOf(sent, 0x82, 1), 1u);
    EXPECT_EQ(CountOf(sent, 0x86), 1u);
    EXPECT_EQ(CountOf(sent, 0x89), 1u);
    EXPECT_EQ(CountOf(sent, 2, 1), 1u) << "the new id is written once";
    // Together with the count above this shows that the new id is the only write; the other
    // reports are reads.
    EXPECT_EQ(Writes(sent), 1u);
}

// Equal ids must mean that the device holds what was last written: a run
// whose write fails stops there, renews no id, and sends none.
TEST_F(ApplyRunTest, AFailedWriteRenewsNoId)
{
    const struct {
        const char* what;
        bool full;
        int failedWrites;   // the next writes fail...
        int pullAt;         // ...or the mouse is pulled before this report (-1: not)
    } cases[] = {
        {"three writes of a whole write", true, 3, -1},
        {"pulled in the middle of a whole write", true, 0, 12},
        {"a partial write", false, 1, -1},
        {"the new id of a partial write", false, 0, 1},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.what);
        // Must come first, since a mouse left unplugged would fail the next case for the wrong
        // reason.
        Replug();   // pulled by the case before
        mouse.SetSyncId(0, 7);
        job.request = ApplyRequest();
        job.request.full = tc.full;
        job.request.groups = tc.full ? 0 : 1u << 6;
        // Put back for each case, as a run that renews stores the new id in the job.
        job.config.profileSyncIds[0] = 100;
        mouse.FailNextWrites(tc.failedWrites);
        // Reports count from 0, so in the last case report 0, the group itself, gets through and
        // the mouse is gone before report 1, the new id. A value of -1 leaves it plugged in.
        mouse.UnplugAtSetReport(SimulatedMouse::Link::Wired, tc.pullAt);
        const ApplyOutcome out = Run();
        EXPECT_TRUE(out.failed);
        EXPECT_FALSE(out.renewed);
        EXPECT_EQ(out.newIds[0], 0);
        if (tc.full)
            EXPECT_EQ(CountOf(Sent(), 9), 0u) << "the run stopped at the failed write";
    }
}

// 0 is "no id yet": a device that also holds 0 is not up to date.
TEST_F(ApplyRunTest, AnIdOfZeroIsNeverEqual)
{
    // Both sides hold 0, so a plain comparison would take them as equal and skip the write.
    mouse.SetSyncId(0, 0);
    job.config.profileSyncIds[0] = 0;
    job.request.full = true;
    const ApplyOutcome out = Run();
    EXPECT_TRUE(out.written);
    EXPECT_TRUE(out.renewed);
    EXPECT_NE(mouse.SyncId(0), 0);
    EXPECT_EQ(mouse.SyncId(0), out.newIds[0]);
}

// A run cut off at any report (the program killed, the power gone) never
// leaves the device with the stored id over a partly written profile: the
// next start finds the ids different and writes the whole profile.
TEST_F(ApplyRunTest, AWholeWriteCutOffAtAnyReportIsWrittenAgainAtTheNextStart)
{
    mouse.SetActiveProfile(0);
    mouse.SetSyncId(0, 7);
    job.request.full = true;
    const MouseConfig stored = job.config;   // as the files hold it
    SpoilProfileOnDevice();
    const ApplyOutcome whole = Run();
    ASSERT_TRUE(whole.renewed);
    // The reference that every repaired profile is compared with, taken from a run that was not
    // interrupted.
    const auto written = ProfileOnDevice();
    const size_t reports = mouse.SetReports().size();
    // Guards the loop below, which would prove little if the whole write had shrunk to a few
    // reports.
    ASSERT_GT(reports, 20u);

    // Tries every position, from 0, where nothing reaches the mouse, to the last report of the
    // run.
    for (size_t cut = 0; cut < reports; ++cut) {
        SCOPED_TRACE("cut off before report " + std::to_string(cut));
        SpoilProfileOnDevice();
        mouse.SetSyncId(0, 7);
        job.config = stored;
        // A fresh image stands for a newly started program, which knows nothing of what an earlier
        // run sent.
        image = DeviceSettings();
        mouse.UnplugAtSetReport(SimulatedMouse::Link::Wired, static_cast<int>(cut));
        EXPECT_TRUE(Run().failed);
        // With 100 on the mouse, the next start would find the ids equal and leave the 0xEE
        // objects in place.
        EXPECT_NE(mouse.SyncId(0), 100) << "the stored id is never on a partly written device";

        // The next start: the ids as the files hold them, a fresh image.
        Replug();
        // An id renewed in memory is lost with the program, so the next run must work from the
        // stored 100 again.
        job.config = stored;
        image = DeviceSettings();
        const ApplyOutcome next = Run();
        EXPECT_TRUE(next.written);
        ASSERT_TRUE(next.renewed);
        EXPECT_EQ(ProfileOnDevice(), written);
        EXPECT_EQ(mouse.SyncId(0), next.newIds[0]);
    }
}
