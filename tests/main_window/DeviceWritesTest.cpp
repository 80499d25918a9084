// What the main window writes to the simulated mouse when the device fails:
// writes that do not arrive, a mouse pulled in the middle of a run, the key
// recorder of the assignment panel, and changed macros sent without a device.
// The rule of the sync ids: equal ids mean that the mouse holds what the
// program last wrote for that profile.
#include "MainWindowFixture.h"

#include "base/IniFile.h"
#include "device/DeviceCommands.h"
#include "device/DeviceKeyEncoding.h"
#include "mouse/page/MouseKeyPopup.h"

#include <random>

namespace main_window_test {
namespace {

using Link = SimulatedMouse::Link;

class DeviceWritesTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        SetSetting(L"Set", L"Language", L"1");   // English
    }

    void OpenWired()
    {
        mouse.Plug(Link::Wired, WiredDesc());
        mouse.SetStatus(0, 80, 0);
        Open();
        ASSERT_TRUE(Idle());
    }
    MousePage& Page() { return wnd->m_mousePage; }
    int Profile() { return Page().m_curProfile; }
    // The status reads asked of the exchange worker answered, then the runs
    // they started ended.
    bool Idle()
    {
        WaitForDeviceAnswers();
        return Page().WaitForApplyIdle(30000);
    }
    uint16_t StoredId() { return Page().m_config.profileSyncIds[Profile()]; }
    bool Synced() { return StoredId() != 0 && mouse.SyncId(Profile()) == StoredId(); }

    // Every object a whole write of the profile reaches, filled with a
    // pattern, and an id the program never gave: the next full run writes it.
    void Scramble()
    {
        const int p = Profile();
        const std::pair<uint8_t, size_t> objects[] = {{3, 1}, {4, 64}, {5, 8}, {6, 20}, {7, 24}, {9, 250}};
        for (const auto& [command, size] : objects)
            mouse.SetObject(command, 0, std::vector<uint8_t>(size, 0xEE), p);
        for (const uint8_t sub : {3, 5, 6})
            mouse.SetObject(2, sub, std::vector<uint8_t>(sub == 3 ? 2 : 1, 0xEE));
        mouse.SetObject(10, 6, {0xEE});
        mouse.SetSyncId(p, 0x5A5A);
    }
    // What the mouse holds of the profile (its id aside).
    std::vector<std::vector<uint8_t>> DeviceImage()
    {
        const int p = Profile();
        std::vector<std::vector<uint8_t>> image;
        for (const uint8_t command : {3, 4, 5, 6, 7, 9})
            image.push_back(mouse.Object(command, 0, p));
        for (const uint8_t sub : {3, 5, 6})
            image.push_back(mouse.Object(2, sub));
        image.push_back(mouse.Object(10, 6));
        return image;
    }
    // The profile selector's request: a full run.
    void AskFullRun() { ::SendMessageW(hwnd, WM_ApplySettings, ApplySettingsWParam(kGroupPower, true), Profile()); }

    void PlugBack()
    {
        mouse.Plug(Link::Wired, WiredDesc());
        DeviceNotification arrival(mouse.InputPath(Link::Wired));
        ::SendMessageW(hwnd, WM_DEVICECHANGE, DBT_DEVICEARRIVAL, arrival.lParam());
    }

    // A press and release of the left button at the centre of a control, as
    // the window system delivers them.
    void PointerClick(const wchar_t* name)
    {
        CControlUI* c = Control(name);
        ASSERT_NE(c, nullptr) << name;
        const RECT r = c->GetPos();
        const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        ::SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::SendMessageW(hwnd, WM_LBUTTONUP, 0, at);
        Settle(50);
    }
    // A press on a plain layout area outside the assignment panel.
    void PointerPressOutsidePanel()
    {
        const POINT p = EmptyLayoutOutside(Control(L"ver_mousekeysel")->GetPos());
        ASSERT_GE(p.x, 0) << "no plain area outside the panel";
        ::SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
        ::SendMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    }

    bool ShowsWriteFailure()
    {
        CControlUI* text = Control(L"text_apply");
        return Visible(L"gif_vertical") && text && text->IsVisible() &&
               text->GetText().str() == L"Not written to the mouse";
    }
};

} // namespace

// The mouse is pulled at a report of a whole write picked by a seeded
// generator, then plugged in again. Whenever the ids are equal the mouse holds
// the whole profile; once it is back, it does.
TEST_F(DeviceWritesTest, APulledMouseNeverLeavesEqualIdsOverAPartialProfile)
{
    OpenWired();
    // The whole write from a scrambled mouse, once without a fault: how many
    // reports it takes, and what the mouse holds after it.
    Scramble();
    mouse.ClearLog();
    AskFullRun();
    ASSERT_TRUE(Idle());
    ASSERT_TRUE(Synced());
    const int reports = static_cast<int>(mouse.SetReports().size());
    const auto whole = DeviceImage();
    // The second bank's keys (buttons 9 and 10, device keys 19 and 20) are
    // part of it.
    for (int bankSlot = 0; bankSlot < 2; ++bankSlot) {
        const int code = Page().m_config.CurrentKeyMap().at(MouseConfig::ButtonName(8 + bankSlot)).code;
        ASSERT_LT(code, kKeyCodeFirstBuiltInMacro);
        EXPECT_EQ(mouse.KeyEncoding(1, bankSlot, Profile()), BuiltInKeyEncoding(code)) << bankSlot;
    }

    std::mt19937 generator(27);
    std::uniform_int_distribution<int> position(0, reports - 1);
    for (int round = 0; round < 6; ++round) {
        const int pullAt = position(generator);
        SCOPED_TRACE(testing::Message() << "pulled before report " << pullAt << " of " << reports);
        Scramble();
        DeviceNotification removal(mouse.InputPath(Link::Wired));
        mouse.UnplugAtSetReport(Link::Wired, pullAt);
        AskFullRun();
        ASSERT_TRUE(UITestDriver::PumpUntil([&] { return !mouse.IsPlugged(Link::Wired); }));
        ::SendMessageW(hwnd, WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE, removal.lParam());
        ASSERT_TRUE(Idle());
        if (Synced())   // 0 is "no id": never equal
            EXPECT_EQ(DeviceImage(), whole);
        EXPECT_TRUE(Page().HasUnwrittenChanges());

        PlugBack();
        ASSERT_TRUE(Idle());
        EXPECT_TRUE(Synced());
        EXPECT_EQ(DeviceImage(), whole);
        EXPECT_FALSE(Page().HasUnwrittenChanges());
    }
}

// Three writes fail while the mouse stays plugged in: the run says so where
// its progress was, keeps its changes and marks the profile as not written;
// the next status tick, or the next start, writes it whole.
TEST_F(DeviceWritesTest, FailedWritesAreWrittenAgainWhenTheMouseAnswers)
{
    for (const bool restart : {false, true}) {
        SCOPED_TRACE(restart ? "the program starts again" : "the next status tick");
        OpenWired();
        Scramble();
        mouse.ClearLog();
        AskFullRun();
        ASSERT_TRUE(Idle());
        const auto whole = DeviceImage();

        Scramble();
        mouse.FailNextWrites(3);
        AskFullRun();
        ASSERT_TRUE(Idle());
        EXPECT_FALSE(Synced());
        EXPECT_EQ(StoredId(), 0);
        const std::wstring feature = harness.ProgramFolder() + L"\\res\\MouseSkev\\MouseA\\Config\\DeviceFeature.ini";
        EXPECT_EQ(IniFile(feature).Number(L"RANDOM", (L"Profile" + std::to_wstring(Profile())).c_str()), 0);
        EXPECT_TRUE(ShowsWriteFailure());

        if (restart) {
            Close();
            Open();
            ASSERT_TRUE(Idle());
        }
        // Each tick tries once more; the faults run out after three writes.
        for (int tick = 0; tick < 4 && !Synced(); ++tick) {
            ::SendMessageW(hwnd, WM_TIMER, kStatusTimerId, 0);
            ASSERT_TRUE(Idle());
        }
        EXPECT_TRUE(Synced());
        EXPECT_EQ(DeviceImage(), whole);
        EXPECT_FALSE(Visible(L"gif_vertical"));
        Close();
        mouse.Unplug(Link::Wired);
    }
}

// The notice of changes not written takes no click: a press on its area
// reaches the control there and dismisses the notice. After a failed run the
// mouse is asked again soon, and the notice goes when that run succeeds.
TEST_F(DeviceWritesTest, TheNotWrittenNoticeLetsClicksThroughAndGoes)
{
    OpenWired();
    UserInput& user = harness.Input();
    ASSERT_TRUE(user.Click(UserInput::At(wnd->m_pm, L"opt_MouseTab_Adv")));
    Scramble();
    mouse.FailNextWrites(1);
    AskFullRun();
    ASSERT_TRUE(Idle());
    ASSERT_TRUE(ShowsWriteFailure());

    // An option of the page that lies under the notice and is not chosen yet.
    const RECT notice = Control(L"gif_vertical")->GetPos();
    COptionUI* under = nullptr;
    POINT at = {};
    for (LONG y = notice.top + 2; y < notice.bottom && !under; y += 4)
        for (LONG x = notice.left + 2; x < notice.right && !under; x += 4) {
            auto* option = dynamic_cast<COptionUI*>(wnd->m_pm.FindControl(POINT{x, y}));
            if (option && option->IsEnabled() && !option->IsSelected()) {
                under = option;
                at = {x, y};
            }
        }
    ASSERT_NE(under, nullptr) << "no option under the notice";
    ClientToScreen(hwnd, &at);
    ASSERT_TRUE(user.Move(at));
    ASSERT_TRUE(user.Press(at));
    EXPECT_FALSE(Visible(L"gif_vertical")) << "the press dismissed the notice";
    ASSERT_TRUE(user.Release(at));
    EXPECT_TRUE(under->IsSelected()) << under->GetName().str();
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(Synced()) << "the changes went with the next run";

    Scramble();
    mouse.FailNextWrites(1);
    AskFullRun();
    ASSERT_TRUE(Idle());
    ASSERT_TRUE(ShowsWriteFailure());
    EXPECT_TRUE(UITestDriver::PumpUntil([&] { return Synced() && !Page().ApplyRunning(); }, 15000))
        << "the mouse is asked again before the next status tick";
    EXPECT_FALSE(ShowsWriteFailure());
    EXPECT_FALSE(Page().HasUnwrittenChanges());
}

// The key recorder's system-wide hook goes with the assignment panel, however
// the panel goes; a key that comes after it is not swallowed.
TEST_F(DeviceWritesTest, TheKeyRecorderStopsWhenItsPanelGoes)
{
    CountedHooks hooks;
    OpenWired();
    const struct {
        const char* way;
        std::function<void()> leave;
    } ways[] = {
        {"a press outside the panel", [&] { PointerPressOutsidePanel(); }},
        {"the macro tab", [&] { PointerClick(L"btn_Mac"); }},
        {"another tab of the mouse page", [&] { PointerClick(L"opt_MouseTab_Adv"); }},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        PointerClick(L"btn_Null");
        PointerClick(L"opt_MouseTab_Key");
        ASSERT_TRUE(driver->Click(L"btn_MouseKey_Click3"));
        ASSERT_TRUE(driver->Click(L"opt_KBSet_Macro"));
        ASSERT_TRUE(driver->Select(L"SetRecordKey"));
        ASSERT_EQ(g_hooks, 1);
        EXPECT_EQ(::SendMessageW(hwnd, WM_RecordKey, 0x1E, 0), kRecordKeyTaken);

        w.leave();
        EXPECT_FALSE(Page().KeyPanelShown());
        EXPECT_EQ(g_hooks, 0);
        EXPECT_EQ(::SendMessageW(hwnd, WM_RecordKey, 0x1E, 0), kRecordKeyPassed);
    }
    Close();
}

// A changed macro sent while no mouse is there: nothing is refused meanwhile,
// and the buttons are written, with new ids for every profile, when the mouse
// comes.
TEST_F(DeviceWritesTest, AMacroSentWithoutAMouseWaitsForIt)
{
    Open();
    ASSERT_EQ(wnd->m_deviceOnline, 0);
    ::SendMessageW(hwnd, WM_MacroToDevice, 0, 0);
    EXPECT_EQ(Page().m_keysOnly, 0);
    EXPECT_TRUE(driver->Click(L"btn_min"));   // the caption lies under the no-device mask
    EXPECT_TRUE(IsIconic(hwnd));
    ShowWindow(hwnd, SW_RESTORE);

    const IniFile feature(harness.ProgramFolder() + L"\\res\\MouseSkev\\MouseA\\Config\\DeviceFeature.ini");
    auto stored = [&](int n) { return feature.Number(L"RANDOM", (L"Profile" + std::to_wstring(n)).c_str()); };
    int before[kProfileCount] = {};
    for (int n = 0; n < kProfileCount; ++n)
        before[n] = stored(n);
    PlugBack();
    ASSERT_TRUE(Idle());
    ASSERT_EQ(wnd->m_deviceOnline, 1);
    EXPECT_TRUE(Synced());
    EXPECT_FALSE(Page().HasUnwrittenChanges());
    // The keys-only run gave every profile a new id (the others in the file only).
    for (int n = 0; n < kProfileCount; ++n) {
        EXPECT_NE(stored(n), before[n]) << n;
        EXPECT_EQ(stored(n), Page().m_config.profileSyncIds[n]) << n;
    }
}

} // namespace main_window_test
