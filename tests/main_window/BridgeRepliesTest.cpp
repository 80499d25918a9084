// Read answers and status answers that arrive from the simulated bridge reach
// the mouse page; malformed or out-of-range ones change nothing.
#include "MainWindowFixture.h"

#include "base/Trace.h"
#include "device/HidMailbox.h"
#include "support/SimulatedBridge.h"

#include <algorithm>
#include <mutex>

namespace main_window_test {
namespace {

// An answer report of 41 bytes whose answer data d0, d1, ... start at byte 9.
std::vector<uint8_t> Answer(std::initializer_list<uint8_t> data)
{
    std::vector<uint8_t> report(41, 0);
    std::copy(data.begin(), data.end(), report.begin() + 9);
    return report;
}

class BridgeRepliesTest : public MainWindowTest {
protected:
    void OpenWithBridge() { MainWindowTest::OpenWithBridge(bridge); }
    void TearDown() override
    {
        SetTrustedBridgeProcess(0);
        MainWindowTest::TearDown();
    }
    // The pending read the mailbox names.
    static void Pending(uint8_t subCommand, uint8_t readStage = 0)
    {
        HidExchangeGuard hold(HidExchangeLock());
        g_HidMailbox.subCommand = subCommand;
        g_HidMailbox.readStage = readStage;
    }
    // Publishes a marker after `publish` and waits until it is taken: every
    // report before it has been handled too.
    void Handled(const std::function<void()>& publish)
    {
        m_marker = m_marker == 11 ? 12 : 11;
        const std::wstring text = std::to_wstring(m_marker);
        publish();
        bridge.PublishBattery(static_cast<uint8_t>(m_marker));
        ASSERT_TRUE(UITestDriver::PumpUntil(
            [this, text] { return Control(L"battery_Text")->GetText().str() == text; }, 5000));
    }

    SimulatedBridge bridge;
    int m_marker = 0;  // the battery level that marks the end of a batch
};

TEST_F(BridgeRepliesTest, ReadAnswersAreStoredIntoThePage)
{
    OpenWithBridge();
    MousePage& page = wnd->m_mousePage;

    Pending(5);
    Handled([this] { bridge.PublishReadAnswer(2, Answer({0x83})); });
    EXPECT_EQ(page.m_config.power.StraightLineCorrectEn, 1);
    EXPECT_EQ(page.m_config.power.RippleCtrlEn, 1);

    for (const auto& [seconds, minutes] : {std::pair{30, 1}, std::pair{3600, 60}, std::pair{120, 2}}) {
        Pending(3);
        Handled([&] {
            bridge.PublishReadAnswer(2, Answer({static_cast<uint8_t>(seconds & 0xFF), static_cast<uint8_t>(seconds >> 8)}));
        });
        EXPECT_EQ(page.m_config.power.SleepTime, minutes) << seconds;
    }

    // The lift-off code of the mouse's chip: chip 7 answers 2 or 3.
    page.m_config.chip = 7;
    for (const auto& [code, choice] : {std::pair{3, 1}, std::pair{2, 0}}) {
        Pending(6);
        Handled([&] { bridge.PublishReadAnswer(2, Answer({static_cast<uint8_t>(code)})); });
        EXPECT_EQ(page.m_config.power.LODHeight, choice) << code;
    }

    // The current profile from the device: a value out of range is refused.
    page.m_curProfile = 0;
    Pending(2);
    Handled([this] { bridge.PublishReadAnswer(2, Answer({7})); });
    EXPECT_EQ(page.m_curProfile, 0);
    Pending(2);
    Handled([this] { bridge.PublishReadAnswer(2, Answer({2})); });
    EXPECT_EQ(page.m_curProfile, 2);

    // A text that is not hexadecimal bytes changes nothing.
    page.m_config.power.StraightLineCorrectEn = 0;
    Pending(5);
    Handled([this] { bridge.PublishStatus(0x602, std::string("00 00 00 00 00 00 00 00 00 8")); });
    Pending(5);
    Handled([this] { bridge.PublishStatus(0x602, std::string("zz")); });
    EXPECT_EQ(page.m_config.power.StraightLineCorrectEn, 0);
}

// Input reports take the readers' road: a button bound to the profile
// function switches the profile on its release; one bound to the report rate
// queues nothing over the bridge.
TEST_F(BridgeRepliesTest, InputReportsTakeTheReadersRoad)
{
    OpenWithBridge();
    MousePage& page = wnd->m_mousePage;
    int button = -1;
    wnd->LoadKeyLedMaps(L"./res/MouseSkev/" + wnd->m_findDev.devices[0].DevFolder);
    ASSERT_TRUE(wnd->LookupKeyMap(1, &button));  // the first button position
    // Profile 1: a report read as zeros would ask for profile 0.
    page.m_curProfile = 1;
    const int profile = page.m_curProfile;
    KeyBinding& binding =
        page.m_config.keyMaps[static_cast<size_t>(profile)].at(MouseConfig::ButtonName(button));
    const std::vector<uint8_t> press = {0x05, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x01,
                                        0x03, 0x81, 0x00, 0x20, 0x03, 0x00, 0x00};
    std::vector<uint8_t> release = press;
    release[2] = 0x00;

    binding.code = 10;
    Handled([&] {
        bridge.PublishInputReport(press);
        bridge.PublishInputReport(release);
    });
    Settle(300);
    EXPECT_EQ(page.m_curProfile, profile);

    // A report too short for its fields reads the missing bytes as 0: the
    // profile byte asks for profile 0.
    binding.code = 22;
    Handled([&] {
        bridge.PublishInputReport(press);
        bridge.PublishInputReport(std::vector<uint8_t>(release.begin(), release.begin() + 6));
    });
    EXPECT_TRUE(UITestDriver::PumpUntil([&page] { return page.m_curProfile == 0; }, 5000));
    ASSERT_TRUE(page.WaitForApplyIdle(10000));  // the switch to profile 0 ends first
    Settle();

    std::mutex traced;
    std::vector<std::wstring> traces;
    ScopedTraceSink sink([&](const std::wstring& text) {
        std::lock_guard<std::mutex> hold(traced);
        traces.push_back(text);
    });
    Handled([&] {
        bridge.PublishInputReport(press);
        bridge.PublishInputReport(release);
    });
    std::lock_guard<std::mutex> hold(traced);
    EXPECT_NE(std::find(traces.begin(), traces.end(), L"InputDpiValue = 800\n"), traces.end());
}

// An effect header names the mode and asks for its record at once.
TEST_F(BridgeRepliesTest, EffectHeaderAsksForItsRecord)
{
    OpenWithBridge();
    const size_t requests = bridge.Requests().size();
    Pending(0, 1);
    Handled([this] { bridge.PublishReadAnswer(9, Answer({0xC3, 0xFF, 0x3F})); });
    {
        HidExchangeGuard hold(HidExchangeLock());
        EXPECT_EQ(g_HidMailbox.effectCode, 0x83);
    }
    EXPECT_TRUE(bridge.WaitForRequests(requests + 1));
}

// A status answer after the bridge reported its connection shows the chip's
// options, the charging mark and the battery level once.
TEST_F(BridgeRepliesTest, StatusAnswerShowsChargingAndTheFirstLevel)
{
    OpenWithBridge();
    auto* bar = static_cast<CProgressUI*>(Control(L"battery_progress"));
    ASSERT_NE(bar, nullptr);
    wnd->m_bridgeJustConnected = 1;
    bridge.PublishReadAnswer(1, Answer({0, 0x80 | 55, 1}));
    ASSERT_TRUE(UITestDriver::PumpUntil([bar] { return bar->GetValue() == 55; }, 5000));
    EXPECT_EQ(Control(L"battery_Text")->GetText().str(), L"55");
    EXPECT_EQ(wnd->m_mousePage.m_config.chip, 1);
    EXPECT_TRUE(Visible(L"in_charge"));
    EXPECT_EQ(wnd->m_bridgeJustConnected, 0);

    // Later status answers keep the level; a level above 100 is shown as 100.
    bridge.PublishReadAnswer(1, Answer({0, 40, 1}));
    ASSERT_TRUE(UITestDriver::PumpUntil([this] { return !Visible(L"in_charge"); }, 5000));
    EXPECT_EQ(bar->GetValue(), 55);
    wnd->m_bridgeJustConnected = 1;
    bridge.PublishReadAnswer(1, Answer({0, 0x7F, 1}));
    ASSERT_TRUE(UITestDriver::PumpUntil([bar] { return bar->GetValue() == 100; }, 5000));
}

}  // namespace
}  // namespace main_window_test
