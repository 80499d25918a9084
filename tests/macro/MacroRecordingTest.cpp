// Recording: key events with an injected clock, the size rule, and the hook's
// translation of key events.
#include "macro/MacroRecording.h"

#include "MacroTestSupport.h"
#include "base/KeyCodeTables.h"

#include <gtest/gtest.h>

namespace {

// Keyboard scan codes, as the hook reports them. A recording stores HID usages instead: 0x1E
// becomes 0x04 and 0x30 becomes 0x05.
constexpr uint32_t kScanA = 0x1E;
constexpr uint32_t kScanB = 0x30;
// Index of the loop option handed to StartRecording, not the stored loop mode.
constexpr int kOptionUntilRelease = 0;
constexpr int kOptionTimes = 2;

// A store with one empty macro selected and a recording started.
struct Recorder : StoreFixture {
    explicit Recorder(int option = kOptionTimes)
    {
        // The selected macro holds one old step, so a test can tell whether a commit replaced it.
        WriteConfig(MakeDocument({MakeGroup(L"G-1", L"One", {MakeMacro(L"M-1", L"Rec", {{4, 1, 5}})})}));
        EXPECT_EQ(store.LoadMacroConfig(), MacroLoadResult::Loaded);
        store.SelectMacro(0, 0);
        // EXPECT and not ASSERT: a fatal assertion returns from its function, which a constructor
        // does not allow.
        EXPECT_TRUE(store.StartRecording(option));
    }
    // Sets the clock first, because the store asks the platform for the time while it handles the
    // event. The answer is the key's name, or "Error" for a refused event, or "Over" when the
    // macro is full.
    std::wstring Key(uint32_t scan, UINT message, uint32_t atMs)
    {
        platform.clockMs = atMs;
        return store.RecordKeyEvent(scan, message);
    }
    // The macro in the group list, which a commit fills; m_current is the copy being recorded.
    const MacroData& Stored() const { return store.m_groups[0].macros[0].data; }
};

TEST(MacroRecording, PressesAndReleasesWithTheDelaysBetweenThem)
{
    Recorder r(kOptionUntilRelease);
    EXPECT_EQ(r.Key(kScanA, WM_KEYDOWN, 1000), ScanCodeKeyName(kScanA));
    EXPECT_EQ(r.Key(kScanA, WM_KEYUP, 1090), ScanCodeKeyName(kScanA));
    EXPECT_EQ(r.Key(kScanB, WM_SYSKEYDOWN, 1300), ScanCodeKeyName(kScanB));
    EXPECT_EQ(r.Key(kScanB, WM_SYSKEYUP, 1310), ScanCodeKeyName(kScanB));
    EXPECT_EQ(r.store.m_current.data.num, 3);  // the newest event's index while recording
    ASSERT_TRUE(r.store.CommitRecording(0, 0));

    const MacroData& data = r.Stored();
    ASSERT_EQ(data.num, 4);
    const uint8_t codes[] = {0x04, 0x04, 0x05, 0x05};
    const uint8_t states[] = {1, 2, 1, 2};
    // A step's delay is the time until the next event: 1090 - 1000 = 90, 1300 - 1090 = 210 and
    // 1310 - 1300 = 10. No event follows the last step, so it keeps the fixed 20.
    const uint32_t delays[] = {90, 210, 10, 20};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(data.macVal[i], codes[i]);
        EXPECT_EQ(data.macSta[i], states[i]);
        EXPECT_EQ(data.macDly[i], delays[i]);
    }
    EXPECT_EQ(data.macVal[4], 0);  // the old macro's steps are gone
    EXPECT_EQ(data.rptType, kLoopUntilRelease);
    EXPECT_EQ(data.macRpt, 1);
    EXPECT_EQ(r.platform.hooksRemoved, 1);
    EXPECT_EQ(r.store.m_recordHook, nullptr);
    // The commit writes the configuration file as well as memory, so the same macro is read back
    // from there.
    const MacroRecord inFile = MacroFromJson(r.ConfigJson()["MacroGrpInfo"][0]["MacroInfo"][0]);
    EXPECT_EQ(inFile.data.num, 4);
    EXPECT_EQ(inFile.data.macDly[1], 210u);
}

TEST(MacroRecording, LoopOptionIndexBecomesTheStoredLoopMode)
{
    struct Case {
        int option;
        uint8_t mode;
    };
    for (const Case& c : {Case{0, kLoopUntilRelease}, Case{1, kLoopUntilClick}, Case{2, kLoopRepeatTimes}}) {
        // A fresh store for each option, so no mode carries over from the case before.
        Recorder r(c.option);
        r.Key(kScanA, WM_KEYDOWN, 0);
        r.Key(kScanA, WM_KEYUP, 10);
        r.store.CommitRecording(0, 0);
        EXPECT_EQ(r.Stored().rptType, c.mode) << c.option;
    }
}

TEST(MacroRecording, RefusedEventsRecordNothing)
{
    Recorder r;
    EXPECT_EQ(r.Key(kScanA, WM_KEYUP, 0), L"Error");  // pressed before the recording began
    EXPECT_EQ(r.Key(kScanA, WM_KEYDOWN, 0), ScanCodeKeyName(kScanA));
    EXPECT_EQ(r.Key(kScanA, WM_KEYDOWN, 30), L"Error");  // auto-repeat of the held key
    EXPECT_EQ(r.Key(kScanA, WM_KEYDOWN, 60), L"Error");
    EXPECT_EQ(r.Key(0x36, WM_KEYDOWN, 70), L"Error");  // no HID usage
    EXPECT_EQ(r.Key(0x60, WM_KEYDOWN, 70), L"Error");
    EXPECT_EQ(r.Key(kScanB, WM_CHAR, 70), L"Error");   // not a key message
    EXPECT_EQ(r.Key(kScanB, WM_KEYUP, 80), L"Error");  // not held
    // The index is the next free step: one press was taken, and none of the refused events moved
    // it.
    EXPECT_EQ(r.store.m_recordIndex, 1);
    EXPECT_EQ(r.store.m_current.data.macVal[1], 0);
    EXPECT_EQ(r.Key(kScanA, WM_KEYUP, 100), ScanCodeKeyName(kScanA));
    // 100 - 0: the refused events at 30 to 80 ms did not move the starting point of the delay.
    EXPECT_EQ(r.store.m_current.data.macDly[0], 100u);  // measured from the last recorded event
}

TEST(MacroRecording, DelaysAreCappedAndCrossMidnight)
{
    struct Case {
        uint32_t first, second, delay;
    };
    // The clock counts milliseconds of the day and starts again after 86,400,000. In the second
    // case 100 ms remain before midnight and 50 follow, which makes 150. In the third 100,000 +
    // 40,000 exceeds the cap of 50,000.
    const Case cases[] = {
        {1000, 1000 + 120'000, 50'000},           // two minutes
        {86'399'900, 50, 150},                    // midnight UTC passed
        {86'300'000, 40'000, 50'000},
        {5000, 5000, 0},
    };
    for (const Case& c : cases) {
        Recorder r;
        r.Key(kScanA, WM_KEYDOWN, c.first);
        r.Key(kScanA, WM_KEYUP, c.second);
        EXPECT_EQ(r.store.m_current.data.macDly[0], c.delay) << c.first << " " << c.second;
        // The newest step holds 20 until another event replaces it with the measured time.
        EXPECT_EQ(r.store.m_current.data.macDly[1], 20u);
    }
}

TEST(MacroRecording, TenthHeldKeyIsRefused)
{
    Recorder r;
    // Ten different keys, each with a HID usage, so the last can be refused for no reason but the
    // number held.
    const uint32_t scans[] = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19};
    for (int i = 0; i < 9; ++i)
        EXPECT_NE(r.Key(scans[i], WM_KEYDOWN, 10u * i), L"Error");
    EXPECT_EQ(r.store.m_keys.heldCount, 9);
    EXPECT_EQ(r.Key(scans[9], WM_KEYDOWN, 100), L"Error");
    EXPECT_EQ(r.store.m_keys.heldCount, 9);
    // The refused press took no step and no place among the held keys.
    EXPECT_EQ(r.store.m_recordIndex, 9);
    EXPECT_EQ(r.store.m_current.data.macVal[9], 0);
    EXPECT_NE(r.Key(scans[3], WM_KEYUP, 110), L"Error");
    // With the fourth key released, the fifth takes its place, so the held keys stay without gaps
    // and in the order they were pressed.
    EXPECT_EQ(r.store.m_keys.heldScanCodes[3], static_cast<int32_t>(scans[4]));  // later ones move up
}

TEST(MacroRecording, StoppingWithKeysHeldReleasesThem)
{
    Recorder r;
    r.Key(0x1D, WM_KEYDOWN, 0);     // L-Ctrl
    r.Key(0x2E, WM_KEYDOWN, 50);    // C
    // The high byte 0xE0 marks an extended key; plain 0x38 would be the left Alt.
    r.Key(0xE038, WM_KEYDOWN, 60);  // R-Alt
    r.Key(0x2E, WM_KEYUP, 90);
    ASSERT_TRUE(r.store.CommitRecording(0, 0));
    const MacroData& data = r.Stored();
    // Four recorded events and a release for each of the two keys still held.
    ASSERT_EQ(data.num, 6);
    EXPECT_EQ(data.macVal[4], 0xE6);  // R-Alt first, the newest held
    EXPECT_EQ(data.macSta[4], kStateRelease);
    EXPECT_EQ(data.macVal[5], 0xE0);
    EXPECT_EQ(data.macSta[5], kStateRelease);
    // The C release was the last real event, so the added releases follow it after the fixed 20
    // ms.
    EXPECT_EQ(data.macDly[3], 20u);
    EXPECT_EQ(r.store.m_keys.heldCount, 0);
}

TEST(MacroRecording, NewRecordingForgetsTheLastEventOfTheOldOne)
{
    Recorder r;
    r.Key(kScanA, WM_KEYDOWN, 0);
    r.Key(kScanA, WM_KEYUP, 10);
    r.store.CommitRecording(0, 0);
    // Selects the macro just recorded, so the new recording starts from one that already has two
    // steps.
    r.store.SelectMacro(0, 0);
    ASSERT_TRUE(r.store.StartRecording(kOptionTimes));
    EXPECT_EQ(r.store.m_recordIndex, 0);
    // The count is back to zero as soon as the recording starts, before the first key.
    EXPECT_EQ(r.store.m_current.data.num, 0);
    // The same key as in the old recording must be taken again, with no trace of its earlier
    // events.
    EXPECT_EQ(r.Key(kScanA, WM_KEYDOWN, 20), ScanCodeKeyName(kScanA));
    EXPECT_EQ(r.Key(kScanA, WM_KEYUP, 30), ScanCodeKeyName(kScanA));
}

TEST(MacroRecording, RefusedHookMeansNoRecording)
{
    // Uses the plain fixture, because Recorder expects the recording to start.
    StoreFixture f;
    f.platform.hookFails = true;
    EXPECT_FALSE(f.store.StartRecording(kOptionTimes));
    EXPECT_EQ(f.store.m_recordHook, nullptr);
    ASSERT_EQ(f.platform.errors.size(), 1u);
    EXPECT_EQ(f.platform.errors[0].text, f.store.m_notices.hookFailed);
}

TEST(MacroRecording, RecordingStopsBeforeTheMacroOutgrowsTheDevice)
{
    // Quick presses and releases: 2 bytes a step after a header of 4.
    Recorder r;
    uint32_t now = 0;
    int recorded = 0;
    std::wstring answer;
    for (int i = 0; i < 400; ++i) {
        // Even turns press and odd turns release, so no event is refused as a repeat. The 30 ms
        // between them keep each step at the short size of 2 bytes.
        answer = r.Key(kScanA, (i % 2) ? WM_KEYUP : WM_KEYDOWN, now += 30);
        if (answer == L"Over")
            break;
        ++recorded;
    }
    EXPECT_EQ(answer, L"Over");
    // The last press is taken with 246 steps recorded: it and its release make 248 steps and fill
    // the 500 bytes. A further press would need 502.
    EXPECT_EQ(recorded, 248);  // 4 + 248 * 2 = 500
    r.store.CommitRecording(0, 0);
    EXPECT_EQ(r.Stored().num, 248);
    EXPECT_EQ(MacroStreamBytes(r.Stored()), 500);

    // With keys held, room is kept for their releases.
    Recorder held;
    // A separate store with its own clock. Ctrl stays down through the loop, and its release is
    // added by the commit, so the recording has to stop early enough to leave room for it.
    now = 0;
    held.Key(0x1D, WM_KEYDOWN, now += 30);  // held to the end
    for (int i = 0; i < 400; ++i)
        if (held.Key(kScanA, (i % 2) ? WM_KEYUP : WM_KEYDOWN, now += 30) == L"Over")
            break;
    held.store.CommitRecording(0, 0);
    EXPECT_LE(MacroStreamBytes(held.Stored()), 500);
    EXPECT_EQ(held.Stored().macSta[held.Stored().num - 1], kStateRelease);
}

TEST(MacroRecording, StreamSizeRule)
{
    struct Case {
        const char* what;
        MacroData block;
        int bytes;
    };
    // Makes a block of alternating presses and releases of one key, all with the same delay.
    auto keys = [](int count, uint32_t delay) {
        MacroData data;
        for (int i = 0; i < count; ++i) {
            data.macVal[i] = 4;
            data.macSta[i] = (i % 2) ? 2 : 1;
            data.macDly[i] = delay;
        }
        data.num = static_cast<uint16_t>(count);
        return data;
    };
    // The sizes include the header of 4. A key or button step takes 2 bytes up to a delay of 127
    // and 6 above it. A DPI step takes 2 without a delay and 6 with one; a move takes 6 up to 255
    // ms and 10 above. A leading delay step adds 1. In the last case the slow key takes 6 and the
    // two steps after it 12 together.
    const Case cases[] = {
        {"empty", MacroData(), 4},
        {"100 quick keys", keys(100, 127), 204},
        {"248 quick keys", keys(248, 10), 500},
        {"249 quick keys", keys(249, 10), 502},
        {"slow key", keys(1, 128), 10},
        {"mouse button 200 ms", MakeBlock({{241, 1, 200}}), 10},
        {"DPI without delay", MakeBlock({{248, 9, 0, 3}}), 6},
        {"DPI with delay", MakeBlock({{248, 9, 1, 3}}), 10},
        {"quick move", MakeBlock({{246, 3, 255, 1, 1}}), 10},
        {"slow move", MakeBlock({{246, 3, 256, 1, 1}}), 14},
        {"delay step first", MakeBlock({{0, 0, 500}}), 5},
        {"delay step after a slow key", MakeBlock({{4, 1, 500}, {0, 0, 0}, {250, 1, 0}}), 22},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MacroStreamBytes(c.block), c.bytes) << c.what;
        // Exactly 500 bytes still fit: 248 quick keys pass and 249 do not.
        EXPECT_EQ(MacroTooBig(c.block), c.bytes > 500) << c.what;
    }
    MacroData wild = keys(10, 10);
    wild.num = 65535;  // never read past the arrays
    // The count is cut to 500 steps: the 10 keys take 20 bytes and the 490 blank steps 980, which
    // gives 1004 with the header.
    EXPECT_EQ(MacroStreamBytes(wild), 4 + 10 * 2 + 490 * 2);
}

TEST(MacroRecording, HookReportsOfKeyEvents)
{
    // A message number chosen by the caller, handed to the translation for the Tab press.
    constexpr UINT kTab = WM_APP + 5;
    struct Case {
        WPARAM message;
        DWORD vk, scan, flags;
        bool report;
        UINT wantMessage;
        WPARAM wantW;
        LPARAM wantL;
    };
    // A Tab press comes out as the caller's own message with the scan code in lParam, while its
    // release stays an ordinary one. Scan code 0x21D is the extra left Ctrl that Windows sends
    // with AltGr, and it is dropped. An extended key gets 0xE0 as high byte. Right Shift gets it
    // with or without the flag, because plain 0x36 has no HID usage.
    const Case cases[] = {
        {WM_KEYDOWN, VK_TAB, 15, 0, true, kTab, 0, 15},
        {WM_KEYUP, VK_TAB, 15, 0, true, WM_KEYUP, VK_TAB, 15},
        {WM_SYSKEYDOWN, VK_LCONTROL, 0x21D, 0, false, 0, 0, 0},
        {WM_KEYDOWN, 'A', 0x1E, 0, true, WM_KEYDOWN, 'A', 0x1E},
        {WM_SYSKEYUP, VK_RMENU, 0x38, LLKHF_EXTENDED, true, WM_SYSKEYUP, VK_RMENU, 0xE038},
        {WM_KEYDOWN, VK_RSHIFT, 0x36, 0, true, WM_KEYDOWN, VK_RSHIFT, 0xE036},
        {WM_KEYDOWN, VK_RSHIFT, 0x36, LLKHF_EXTENDED, true, WM_KEYDOWN, VK_RSHIFT, 0xE036},
    };
    for (const Case& c : cases) {
        KBDLLHOOKSTRUCT event{};
        event.vkCode = c.vk;
        event.scanCode = c.scan;
        event.flags = c.flags;
        const HookReport report = TranslateHookEvent(c.message, event, kTab);
        EXPECT_EQ(report.report, c.report) << c.scan;
        // For a dropped event the other fields have no meaning and are not compared.
        if (!c.report)
            continue;
        EXPECT_EQ(report.message, c.wantMessage) << c.scan;
        EXPECT_EQ(report.wParam, c.wantW) << c.scan;
        EXPECT_EQ(report.lParam, c.wantL) << c.scan;
    }
    // The form the hook gives right Shift leads to its usage, so the key can be recorded.
    EXPECT_EQ(ScanCodeToHidUsage(0xE036), 0xE5);
}

}  // namespace
