// Exit, hiding to the notification area and the hand-over to the updater.
// (winsock2.h before windows.h)
#include "shell/LoopbackHttpServer.h"

#include "MainWindowFixture.h"

#include "base/IniFile.h"
#include "device/DeviceCommands.h"
#include "shell/BridgeProcess.h"
#include "shell/UpdateLauncher.h"
#include "shell/UpdateQuery.h"

#include <fstream>

namespace main_window_test {
namespace {

using Link = SimulatedMouse::Link;

// Takes a quit message posted to this thread; false when there is none.
bool TakeQuit()
{
    MSG msg;
    return PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
}

class ExitTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        TakeQuit();
    }
    void TearDown() override
    {
        TakeQuit();
        MainWindowTest::TearDown();
    }
    std::wstring Bridge() const { return BridgeProgramPath(harness.ProgramFolder()); }
    // The main window over a wired mouse, once its start-up run is done.
    bool OpenSettled()
    {
        mouse.Plug(Link::Wired, WiredDesc());
        mouse.SetStatus(0, 80, 0);
        Open();
        return wnd->m_mousePage.WaitForApplyIdle(20000);
    }
};

TEST_F(ExitTest, ExitRemovesWhatTheRunInstalledAndEndsTheLoop)
{
    mouse.Plug(Link::Wired, WiredDesc());
    Open();
    env.processes = {{71, L"ZOZIZEVev.exe", Bridge()}, {72, L"ZOZIZEVev.exe", L"C:\\other\\ZOZIZEVev.exe"}};
    ASSERT_TRUE(wnd->m_trayIcon.IsVisible());
    ASSERT_FALSE(wnd->m_fonts.Installed().empty());
    ASSERT_FALSE(TakeQuit());

    wnd->ExitApp();
    EXPECT_FALSE(wnd->m_trayIcon.IsVisible());
    EXPECT_TRUE(wnd->m_fonts.Installed().empty());
    EXPECT_EQ(env.terminated, std::vector<DWORD>{71});  // only our bridge
    EXPECT_TRUE(TakeQuit());

    // A second request while the first one ends changes nothing more.
    env.terminated.clear();
    wnd->ExitApp();
    EXPECT_TRUE(env.terminated.empty());
    EXPECT_FALSE(TakeQuit());
}

// The window object installs the extra fonts before its window exists; when
// the window cannot be made (here: its layout is missing), they go again.
TEST_F(ExitTest, AWindowThatCannotBeMadeRemovesTheFontsItInstalled)
{
    const std::wstring resource = harness.ResourceFolder() + L"Font\\DejaVuSans.fot";
    std::filesystem::remove(harness.ResourceFolder() + L"skin\\dark\\MainWnd.xml");
    auto* failing = new CQENMainWnd(L"");  // deleted by its window's last message
    EXPECT_EQ(failing->Create(nullptr, g_MutexName, kMainWindowStyle, 0, 0, 0, kMainWindowWidth, kMainWindowHeight),
              nullptr);
    EXPECT_FALSE(std::filesystem::exists(resource));
    EXPECT_FALSE(RemoveFontResourceW(L"res\\Font\\DejaVuSans.ttf")) << "the font is still registered";
}

// Exit saves the device's configuration and its chip's DPI table, also when
// an apply run is under way: it ends first, and the file is whole.
TEST_F(ExitTest, ExitSavesTheConfigurationAfterARunningApply)
{
    ASSERT_TRUE(OpenSettled());
    MousePage& page = wnd->m_mousePage;
    const std::filesystem::path folder = std::filesystem::path(harness.ResourceFolder()) / L"MouseSkev" / L"MouseA" /
                                         L"Config";
    const std::wstring feature = (folder / L"DeviceFeature.ini").wstring();
    const std::wstring section = L"ChipReset" + std::to_wstring(page.m_config.chip);

    for (const bool running : {false, true}) {
        SCOPED_TRACE(running);
        std::filesystem::remove(folder / L"MouseConfig.json");
        WritePrivateProfileStringW(section.c_str(), nullptr, nullptr, feature.c_str());
        page.m_config.adv[2].firevalue = running ? 7 : 6;
        if (running) {
            page.m_forceWrite = 1;
            ::SendMessageW(hwnd, WM_ApplySettings, ApplySettingsWParam(kGroupPower, true), page.m_curProfile);
            ASSERT_TRUE(page.ApplyRunning());
        }
        wnd->m_exiting = false;
        wnd->ExitApp();
        EXPECT_FALSE(page.ApplyRunning());
        EXPECT_TRUE(TakeQuit());
        MouseConfig saved;
        ASSERT_TRUE(saved.LoadJson(folder.parent_path().wstring()));
        EXPECT_EQ(saved.adv[2].firevalue, running ? 7 : 6);
        EXPECT_EQ(saved.ToJson(), page.m_config.ToJson());
        EXPECT_FALSE(IniFile(feature).Text(section, L"profile0").empty());
        wnd->m_trayIcon.CreateTrayIcon(hwnd, CQENMainWnd::kTrayIconResource, L"");
    }
}

// The session ends at once after a change made with the pointer: before the
// program agrees, the change is on the mouse and in MouseConfig.json; an end
// called off lets it go on, and the real end exits as the menu does.
TEST_F(ExitTest, TheLastChangeOutlivesTheEndOfTheSession)
{
    ASSERT_TRUE(OpenSettled());
    MousePage& page = wnd->m_mousePage;
    const std::wstring deviceFolder = harness.ResourceFolder() + L"MouseSkev\\MouseA";
    UserInput& user = harness.Input();
    ASSERT_TRUE(user.Click(UserInput::At(wnd->m_pm, L"opt_MouseTab_Adv")));
    const wchar_t* dpi = L"btn_MouseAdv_DpiSlider";
    const int p = page.m_curProfile;
    const int slot = page.m_config.adv[p].cruseldpi;

    for (const bool calledOff : {true, false}) {
        SCOPED_TRACE(calledOff ? "the end is called off" : "the session ends");
        ASSERT_TRUE(page.WaitForApplyIdle(20000));
        const std::vector<uint8_t> tableBefore = mouse.Object(6, 0, p);
        const double at = calledOff ? 0.98 : 0.02;
        ASSERT_TRUE(user.Click(UserInput::At(wnd->m_pm, dpi, at)));
        const int gear = page.m_config.adv[p].slots[slot].gearIndex;

        EXPECT_EQ(::SendMessageW(hwnd, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE);
        EXPECT_FALSE(page.ApplyRunning());
        EXPECT_FALSE(page.HasUnwrittenChanges());
        EXPECT_NE(mouse.Object(6, 0, p), tableBefore) << "the stage reached the mouse";
        MouseConfig saved;
        ASSERT_TRUE(saved.LoadJson(deviceFolder));
        EXPECT_EQ(saved.adv[p].slots[slot].gearIndex, gear);

        ::SendMessageW(hwnd, WM_ENDSESSION, calledOff ? FALSE : TRUE, ENDSESSION_LOGOFF);
        EXPECT_EQ(TakeQuit(), !calledOff);
        EXPECT_EQ(wnd->m_trayIcon.IsVisible(), calledOff);
    }
}

TEST_F(ExitTest, HidingKeepsTheTrayIconAndTheProgram)
{
    mouse.Plug(Link::Wired, WiredDesc());
    Open();
    const size_t writes = mouse.SetReports().size();
    wnd->HideToTray();
    EXPECT_FALSE(IsWindowVisible(hwnd));
    EXPECT_EQ(wnd->m_hidden, 1);
    EXPECT_TRUE(wnd->m_trayIcon.IsVisible());
    EXPECT_FALSE(TakeQuit());

    // "show" from the tray brings it back with the same device state and
    // nothing written to the device.
    ::SendMessageW(hwnd, WM_TrayIcon, 0, WM_LBUTTONDBLCLK);
    EXPECT_TRUE(IsWindowVisible(hwnd));
    EXPECT_EQ(wnd->m_hidden, 0);
    EXPECT_EQ(wnd->m_deviceOnline, 1);
    EXPECT_EQ(mouse.SetReports().size(), writes);
}

// The update check: wParam 1 goes straight to the updater; any other asks the
// update service first, on the loopback interface here.
TEST_F(ExitTest, CheckUpdateStartsTheUpdaterOnlyWhenAsked)
{
    struct Case {
        WPARAM wParam;
        int status;        // 0: no version file
        const char* body;
        bool started;
    };
    const Case cases[] = {
        {1, 0, "", true},
        {0, 200, R"({"code": 200, "data": {"total": 2}})", true},
        {0, 200, R"({"code": 200, "data": {"total": 0}})", false},
        {0, 500, R"({"code": 200, "data": {"total": 2}})", false},
        {0, 200, "<html>", false},
        {0, 0, "", false},
    };
    Open();
    const std::filesystem::path versionFile = VersionInfoPath(harness.ProgramFolder());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.wParam << " " << c.status << " " << c.body);
        env.starts.clear();
        std::filesystem::remove(versionFile);
        LoopbackHttpServer server(c.status, c.body);
        if (c.status) {
            std::filesystem::create_directories(versionFile.parent_path());
            std::ofstream(versionFile) << R"({"product_name": "MouseA", "version": "1.0.3", "update_url": ")"
                                       << server.BaseUrl() << R"("})";
        }
        ::SendMessageW(hwnd, WM_CheckUpdate, c.wParam, 0);
        ASSERT_EQ(env.starts.size(), c.started ? 1u : 0u);
        if (c.started) {
            EXPECT_EQ(env.starts[0].path, UpdaterPath(harness.ProgramFolder()));
            EXPECT_TRUE(env.starts[0].direct);
        }
    }
}

}  // namespace
}  // namespace main_window_test
