// The main window with its two pages and the simulated mouse: the mouse page
// filled from the device, settings reaching the device, changes made with the
// device's own buttons.
#include "PagesFixture.h"

#include "base/IniFile.h"
#include "device/DeviceCommands.h"
#include "device/DeviceKeyEncoding.h"
#include "device/DeviceSettings.h"
#include "mouse/page/PageDecisions.h"
#include "shell/PopPush.h"

#include <thread>

namespace main_window_test {
namespace {

TEST_F(PagesTest, WiredMouseFillsTheMousePageAndTakesItsProfile)
{
    mouse.SetActiveProfile(1);  // chosen on the mouse before the program starts
    OpenWired();

    // The start-up run took the device's profile and wrote it, id included.
    EXPECT_EQ(Page().m_curProfile, 1);
    EXPECT_EQ(dynamic_cast<CComboUI*>(Control(L"btn_Mouse_SelProfile"))->GetCurSel(), 1);
    EXPECT_EQ(Page().m_adoptDeviceProfile, 0);
    EXPECT_NE(Config().profileSyncIds[1], 0);
    EXPECT_EQ(mouse.SyncId(1), Config().profileSyncIds[1]);
    EXPECT_EQ(mouse.RateCode(1), ReportRateToDeviceCode(Config().adv[1].rateusbvalue));
    EXPECT_FALSE(Visible(L"gif_vertical"));
    EXPECT_FALSE(Visible(L"tranWnd"));

    // The page shows the record: button functions and DPI stages, placed by
    // the skin's position layouts (a missing one would have asked a box).
    EXPECT_TRUE(harness.ModalBoxes().empty());
    EXPECT_TRUE(Visible(L"btn_MouseKey_Click0"));
    const KeyBinding& left = Config().keyMaps[1].at(L"btn_MouseKey_Click0");
    EXPECT_FALSE(left.text.empty());
    EXPECT_EQ(Text(L"btn_MouseKey_Click0"), left.text);
    const DpiSlot& first = Config().adv[1].slots[0];
    EXPECT_EQ(Text(L"chk_MouseAdv_SelDPI0"), Page().GetGearText(first.gearIndex).GetData());
    EXPECT_GT(Page().m_config.feature.DPI_GEAR_NUM, 0);
}

TEST_F(PagesTest, PageCaptionsSpeakTheChosenLanguage)
{
    SetSetting(L"Set", L"Language", L"4");  // German
    OpenWired();
    const std::pair<const wchar_t*, const wchar_t*> captions[] = {
        {L"opt_MouseTab_Key", L"Tasten"}, {L"opt_MouseTab_Adv", L"Leistung"}, {L"LedMode_Item1", L"Atmen"},
        {L"intell_save_power", L"Energiesparmodus"}, {L"lab_MouseKey_Title", L"Tastenfunktion"},
        {L"SetRecordKey", L"Taste dr\u00fccken"},
    };
    for (const auto& [name, text] : captions)
        EXPECT_EQ(Text(name), text) << name;
}

TEST_F(PagesTest, SettingsReachTheMouse)
{
    OpenWired();
    const int p = Page().m_curProfile;

    // A report rate asked for by the page.
    Config().adv[p].rateusbvalue = 1;
    ::SendMessageW(hwnd, WM_ApplySettings, kGroupReportRate, p);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(mouse.RateCode(), ReportRateToDeviceCode(1));

    // Power settings from the settings window: it writes res\Set.ini, then tells.
    SetSetting(L"Set", L"SleepTime", L"7");
    ::SendMessageW(hwnd, WM_SleepTimeChanged, 7, 0);
    SetSetting(L"Set", L"PDTime", L"12");
    ::SendMessageW(hwnd, WM_PDTimeChanged, 12, 0);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(mouse.SleepSeconds(), 7 * 60);
    EXPECT_EQ(mouse.PowerDownSeconds(), 12 * 60);
    EXPECT_EQ(Page().m_sleepTimeDirty, 0);
    EXPECT_EQ(Page().m_pdTimeDirty, 0);

    // While a profile change is on its way, a settings message asks for nothing.
    mouse.ClearLog();
    Page().m_profileChangePending = 1;
    ::SendMessageW(hwnd, WM_SleepTimeChanged, 9, 0);
    EXPECT_EQ(Page().m_sleepTimeDirty, 0);
    EXPECT_FALSE(Page().ApplyRunning());
    Page().m_profileChangePending = 0;

    // Without a device nothing is written.
    wnd->m_deviceOnline = 0;
    Config().adv[p].rateusbvalue = 3;
    ::SendMessageW(hwnd, WM_ApplySettings, kGroupReportRate, p);
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(mouse.SetReports().empty());
    EXPECT_EQ(mouse.RateCode(), ReportRateToDeviceCode(1));
}

TEST_F(PagesTest, DpiButtonOnTheMouseMovesTheStageAndShowsTheNotice)
{
    SetSetting(L"Set", L"DpiPopEn", L"1");
    OpenWired();
    const int p = Page().m_curProfile;
    for (int s = 0; s < 4; ++s)
        Config().adv[p].slots[static_cast<size_t>(s)].enabled = 1;
    ASSERT_EQ(Config().keyMaps[static_cast<size_t>(p)].at(L"btn_MouseKey_Click7").code, 6);

    // The button goes down and up; the release carries the new stage.
    SimulatedMouse::InputReport report;
    report.dpiStage = 3;
    report.buttons = 1u << kDpiButtonPosition;
    mouse.EmitInput(Link::Wired, report);
    report.buttons = 0;
    mouse.EmitInput(Link::Wired, report);

    ASSERT_TRUE(UITestDriver::PumpUntil([&] { return Config().adv[p].cruseldpi == 2; }));
    CStdPtrArray* options = wnd->m_pm.GetOptionGroup(L"MouseDPIOption");
    ASSERT_NE(options, nullptr);
    EXPECT_TRUE(static_cast<COptionUI*>(options->GetAt(2))->IsSelected());
    ASSERT_TRUE(UITestDriver::PumpUntil([&] { return wnd->m_popPush->IsShown(); }));
    const int gear = Config().adv[p].slots[2].gearIndex;
    EXPECT_EQ(wnd->m_dpiToast.level, 3);
    EXPECT_EQ(wnd->m_dpiToast.sliderValue, gear);
    EXPECT_EQ(wnd->m_dpiToast.dpiText, Page().GetGearText(gear));
    EXPECT_EQ(wnd->m_dpiToast.devName, CDuiString(wnd->m_findDev.devices[0].UITextName.c_str()));
    EXPECT_EQ(wnd->m_popPush->m_dpiCaption, CDuiString(L"Current DPI"));
    EXPECT_EQ(wnd->m_popPush->m_modeCaption, CDuiString((L"Profile " + std::to_wstring(p + 1)).c_str()));

    // A DPI value typed into the mouse's own tool: the selected stage takes the nearest gear.
    const int gear3200 = FindGearForDpiText(Config().feature, L"3200");
    ASSERT_GT(gear3200, 0);
    ASSERT_NE(Config().adv[p].slots[2].gearIndex, gear3200);
    report.dpiValue = 800;
    mouse.EmitInput(Link::Wired, report);
    report.dpiValue = 3210;
    mouse.EmitInput(Link::Wired, report);
    ASSERT_TRUE(UITestDriver::PumpUntil([&] { return Config().adv[p].slots[2].gearIndex == gear3200; }));
    EXPECT_EQ(wnd->m_dpiToast.level, 3);
    EXPECT_EQ(wnd->m_dpiToast.sliderValue, gear3200);
    EXPECT_EQ(Text(L"chk_MouseAdv_SelDPI2"), Page().GetGearText(gear3200).GetData());
}

TEST_F(PagesTest, DeviceButtonMessagesChangeThePageOnlyAsTheyShould)
{
    OpenWired();
    const int p = Page().m_curProfile;
    KeyBinding& rateKey = Config().keyMaps[static_cast<size_t>(p)].at(L"btn_MouseKey_Click3");
    const int before = Config().adv[p].rateusbvalue == 2 ? 1 : 2;
    Config().adv[p].rateusbvalue = before;

    // A rate button: only with the report-rate function, only for a known bit.
    const struct {
        int code;
        int bit;
        int rate;
    } rates[] = {{4, 2, before}, {10, 3, before}, {10, 2, 2}, {10, 8, 0}};
    for (const auto& c : rates) {
        rateKey.code = c.code;
        ::SendMessageW(hwnd, WM_DeviceReportRate, (3u << 8) | static_cast<WPARAM>(c.bit), 0);
        EXPECT_EQ(Config().adv[p].rateusbvalue, c.rate) << c.code << " " << c.bit;
    }

    // A lighting code no mode carries selects mode 0 (the reader that saw the
    // button read the maps).
    wnd->LoadKeyLedMaps(L"./res/MouseSkev/MouseA");
    ::SendMessageW(hwnd, WM_DeviceLedMode, (8u << 8) | 130, 0);
    EXPECT_EQ(Config().led[p][0].curselmode, 1);
    ::SendMessageW(hwnd, WM_DeviceLedMode, (8u << 8) | 77, 0);
    EXPECT_EQ(Config().led[p][0].curselmode, 0);

    // A stage outside the slots changes nothing; no notice unless wanted.
    const int stage = Config().adv[p].cruseldpi;
    ::SendMessageW(hwnd, WM_DeviceDpiStage, (7u << 8) | 0, 0);
    ::SendMessageW(hwnd, WM_DeviceDpiStage, (7u << 8) | 9, 0);
    EXPECT_EQ(Config().adv[p].cruseldpi, stage);
    EXPECT_FALSE(wnd->m_popPush->IsShown());

    // Profile byte 3 counts as profile 0, and the device gets a full run.
    mouse.ClearLog();
    ::SendMessageW(hwnd, WM_DeviceProfile, (9u << 8) | 3, 0);
    EXPECT_EQ(Page().m_curProfile, 0);
    EXPECT_EQ(Config().curporfile, 0);
    ASSERT_TRUE(Idle());
    EXPECT_FALSE(mouse.SetReports().empty());
}

// Hiding waits for a run that is under way, so the saved files hold its outcome.
TEST_F(PagesTest, HidingWaitsForTheRunningApply)
{
    OpenWired();
    const int p = Page().m_curProfile;
    Page().m_forceWrite = 1;
    ::SendMessageW(hwnd, WM_ApplySettings, ApplySettingsWParam(kGroupPower, true), p);
    ASSERT_TRUE(Page().ApplyRunning());
    wnd->HideToTray();
    EXPECT_FALSE(Page().ApplyRunning());
    EXPECT_FALSE(::IsWindowVisible(hwnd));
    const int saved = IniFile(harness.ProgramFolder() + L"\\res\\MouseSkev\\MouseA\\Config\\DeviceFeature.ini")
                          .Number(L"RANDOM", (L"Profile" + std::to_wstring(p)).c_str());
    EXPECT_EQ(saved, mouse.SyncId(p));
    EXPECT_EQ(saved, Config().profileSyncIds[p]);
}

// The areas the window system asks the main window to draw again.
class PaintRecorder {
public:
    explicit PaintRecorder(HWND hwnd) : m_hwnd(hwnd)
    {
        s_recorder = this;
        m_original = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&PaintRecorder::Proc)));
    }
    ~PaintRecorder()
    {
        ::SetWindowLongPtrW(m_hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_original));
        s_recorder = nullptr;
    }
    // Whether one of the paints covered the whole client area.
    bool PaintedWhole() const
    {
        RECT client;
        ::GetClientRect(m_hwnd, &client);
        for (const RECT& area : areas)
            if (::EqualRect(&area, &client))
                return true;
        return false;
    }
    std::vector<RECT> areas;

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        RECT area;
        if (message == WM_PAINT && ::GetUpdateRect(hwnd, &area, FALSE))
            s_recorder->areas.push_back(area);
        return ::CallWindowProcW(s_recorder->m_original, hwnd, message, wParam, lParam);
    }
    static inline PaintRecorder* s_recorder = nullptr;
    HWND m_hwnd;
    WNDPROC m_original = nullptr;
};

// After an applied setting the window draws again what changed (the progress
// box), not the whole window; the configuration file holds the setting.
TEST_F(PagesTest, AnAppliedSettingRedrawsOnlyWhatChangedAndIsSaved)
{
    OpenWired();
    const int p = Page().m_curProfile;
    Settle();
    ::ValidateRect(hwnd, nullptr);
    PaintRecorder paints(hwnd);
    Config().adv[p].rateusbvalue = 2;
    ::SendMessageW(hwnd, WM_ApplySettings, kGroupReportRate, p);
    ASSERT_TRUE(Idle());
    Settle();
    EXPECT_EQ(mouse.RateCode(), ReportRateToDeviceCode(2));
    EXPECT_FALSE(paints.areas.empty());  // the progress box came and went
    EXPECT_FALSE(paints.PaintedWhole());

    Page().WaitForConfigSave();
    MouseConfig saved;
    saved.LoadJson(harness.ProgramFolder() + L"\\res\\MouseSkev\\MouseA");
    EXPECT_EQ(saved.adv[p].rateusbvalue, 2);
}

TEST_F(PagesTest, ReadersAskTheWindowForTheBindings)
{
    OpenWired();
    const int p = Page().m_curProfile;
    Config().keyMaps[static_cast<size_t>(p)].at(L"btn_MouseKey_Click2").code = 17;
    Config().adv[p].slots[5].enabled = 0;
    Config().adv[p].slots[1].enabled = 1;

    ReaderBindings fromReader;
    bool done = false;
    std::thread reader([&] {
        fromReader = wnd->CurrentBindings();
        done = true;
    });
    EXPECT_TRUE(UITestDriver::PumpUntil([&] { return done; }));
    reader.join();
    EXPECT_EQ(fromReader.functionCodes.at(2), 17);
    EXPECT_EQ(fromReader.functionCodes.size(), Config().keyMaps[static_cast<size_t>(p)].size());
    ASSERT_EQ(fromReader.dpiSlotEnabled.size(), 8u);
    EXPECT_EQ(fromReader.dpiSlotEnabled[5], 0);
    EXPECT_EQ(fromReader.dpiSlotEnabled[1], 1);
}

}  // namespace
}  // namespace main_window_test
