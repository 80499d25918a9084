// The main window's start-up and its connection state, with the simulated
// mouse plugged in the ways a user plugs it.
#include "MainWindowFixture.h"

#include "support/SimulatedBridge.h"

#include <fstream>

namespace main_window_test {
namespace {

using Link = SimulatedMouse::Link;

std::wstring SkinImage(const wchar_t* name)
{
    return std::wstring(L"./res/skin/dark") + name;
}

TEST_F(MainWindowTest, WiredMouseStartsOnlineAndPolled)
{
    mouse.Plug(Link::Wired, WiredDesc());
    mouse.SetStatus(0, 50, 0);
    Open();

    EXPECT_EQ(wnd->m_deviceOnline, 1);
    EXPECT_EQ(wnd->m_linkType, 1);
    EXPECT_EQ(wnd->m_curDevIndex, 0);
    EXPECT_EQ(g_UsbLinkState, 1);
    EXPECT_EQ(g_DeviceWriteHandle, wnd->m_findDev.devices[0].writeHandle);
    EXPECT_EQ(Image(L"connect_state"), SkinImage(L"/Home/UsbConnect.png"));
    EXPECT_EQ(HeldBox(), nullptr);
    EXPECT_TRUE(wnd->StatusTimerArmed());
    EXPECT_EQ(Control(L"battery_Text")->GetText().str(), L"50");
    EXPECT_TRUE(Visible(L"in_charge"));  // a wired mouse charges
    EXPECT_TRUE(Control(L"btn_Mac")->IsEnabled());
    // One reader waits for the wired mouse's input reports.
    EXPECT_TRUE(UITestDriver::PumpUntil([this] { return mouse.BlockedReaders() == 1; }));
    EXPECT_EQ(wnd->m_curFolder, L"MouseA");
}

TEST_F(MainWindowTest, ReceiverWithoutItsMouse)
{
    mouse.Plug(Link::Receiver, ReceiverDesc());
    mouse.SetStatus(0, 50, 0);
    Open();

    EXPECT_EQ(wnd->m_linkType, 2);
    EXPECT_EQ(wnd->m_curDevIndex, 1);
    EXPECT_EQ(g_UsbLinkState, 0);
    EXPECT_EQ(wnd->m_deviceOnline, 0);
    EXPECT_EQ(Image(L"connect_state"), SkinImage(L"/Home/2.4GNoConnect.png"));
    EXPECT_FALSE(wnd->StatusTimerArmed());
    ASSERT_NE(HeldBox(), nullptr);
    EXPECT_EQ(HeldBox()->m_kind, 2);
    EXPECT_EQ(BoxText(L"MessageTextWirelessUnconnect"),
              L"The receiver is connected, but the mouse is not.\n1. Switch the mouse on.\n"
              L"2. Move the mouse or press a button to wake it.\n3. Keep the mouse close to the receiver.");
    EXPECT_TRUE(Visible(L"tranWnd"));
    EXPECT_FALSE(Control(L"btn_Mac")->IsEnabled());
}

TEST_F(MainWindowTest, NoDeviceShowsTheNoticeAndStartsTheBridgeRegistration)
{
    Open();

    EXPECT_EQ(wnd->m_deviceOnline, 0);
    EXPECT_EQ(wnd->m_linkType, 1);
    EXPECT_EQ(Image(L"connect_state"), SkinImage(L"/Home/UsbNoConnect.png"));
    EXPECT_FALSE(Visible(L"ver_mousepage")) << "no page of a mouse that is not there";
    ASSERT_NE(HeldBox(), nullptr);
    EXPECT_EQ(HeldBox()->m_kind, 1);
    EXPECT_EQ(BoxText(L"MessageTextNoDevice"), L"No mouse was found. Connect the mouse and try again.");
    EXPECT_EQ(wnd->m_bleLibRegistered, 1);
    EXPECT_EQ(wnd->m_bridgeRegStarted, 1);
    EXPECT_FALSE(wnd->StatusTimerArmed());

    // The box is known only while it lives: closed by its own button, the
    // window forgets it.
    ::SendMessageW(HeldBox()->GetHWND(), WM_CLOSE, 0, 0);
    EXPECT_EQ(HeldBox(), nullptr);
}

// Cancel on the no-mouse notice leaves the page masked, but the title bar
// stays in the user's reach: its minimise button takes the click.
TEST_F(MainWindowTest, AfterTheNoMouseNoticeIsCancelledTheTitleBarAnswers)
{
    Open();
    ASSERT_NE(HeldBox(), nullptr);
    UserInput& user = harness.Input();
    ASSERT_TRUE(user.Click(UserInput::At(HeldBox()->m_pm, L"cancel_btn")));
    ASSERT_TRUE(UITestDriver::PumpUntil([this] { return HeldBox() == nullptr; }));
    EXPECT_TRUE(Visible(L"tranWnd")) << "the page stays masked while no mouse is there";
    EXPECT_TRUE(user.Click(UserInput::At(wnd->m_pm, L"btn_min")));
    EXPECT_TRUE(UITestDriver::PumpUntil([this] { return IsIconic(hwnd) != FALSE; }));
    ShowWindow(hwnd, SW_RESTORE);
}

BOOL CALLBACK CountBoxes(HWND window, LPARAM count)
{
    wchar_t name[32] = {};
    ::GetClassNameW(window, name, 32);
    *reinterpret_cast<int*>(count) += wcscmp(name, L"MsgWnd") == 0 ? 1 : 0;
    return TRUE;
}

// Nothing plugged and the bridge library missing: the bridge notice is asked
// for and at once replaced by the no-device box. Boxes wait for the window's
// first paint, so only the last one is made; the DPI notice is made then too.
TEST_F(MainWindowTest, BoxesWaitForTheFirstPaint)
{
    env.registry.clear();  // the library is not registered, and cannot be
    wnd = new CQENMainWnd(L"");
    hwnd = wnd->Create(nullptr, g_MutexName, kMainWindowStyle, 0, 0, 0, kMainWindowWidth, kMainWindowHeight);
    ASSERT_TRUE(hwnd);
    // "windowinit" comes from a posted message; the paint and the timers wait.
    MSG msg;
    while (!wnd->WindowInitRun() &&
           ::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE | PM_QS_POSTMESSAGE | PM_QS_SENDMESSAGE))
        ::DispatchMessageW(&msg);
    ASSERT_TRUE(wnd->WindowInitRun());
    EXPECT_EQ(wnd->m_bleLibRegistered, 0);
    EXPECT_EQ(HeldBox(), nullptr);
    EXPECT_EQ(wnd->m_popPush, nullptr);
    EXPECT_NE(::GetUpdateRect(hwnd, nullptr, FALSE), 0);  // not painted yet

    ASSERT_TRUE(UITestDriver::PumpUntil([this] { return wnd->WindowInitDone(); }));
    WaitForDeviceAnswers();  // the connection state comes with the status answer, after the paint
    EXPECT_TRUE(Visible(L"tranWnd"));
    ASSERT_NE(HeldBox(), nullptr);
    EXPECT_EQ(HeldBox()->m_quitOnConfirm, 0);
    EXPECT_EQ(HeldBox()->m_kind, 1);
    int boxes = 0;
    ::EnumThreadWindows(::GetCurrentThreadId(), CountBoxes, reinterpret_cast<LPARAM>(&boxes));
    EXPECT_EQ(boxes, 1);  // the bridge notice was never made
    ASSERT_NE(wnd->m_popPush, nullptr);
    EXPECT_FALSE(::IsWindowVisible(wnd->m_popPush->GetHWND()));
}

TEST_F(MainWindowTest, BridgeProgramIsRestartedByItsFullPath)
{
    const std::wstring ours = env.programFolder + L"\\ZOZIZEVev.exe";
    std::ofstream(std::filesystem::path(ours)) << "MZ";
    env.processes = {{21, L"ZOZIZEVev.exe", ours}, {22, L"ZOZIZEVev.exe", L"C:\\other\\ZOZIZEVev.exe"}};
    Open();

    EXPECT_EQ(env.terminated, (std::vector<DWORD>{21}));
    ASSERT_FALSE(env.starts.empty());
    EXPECT_EQ(env.starts[0].path, ours);
    EXPECT_TRUE(env.starts[0].elevated);
    EXPECT_EQ(env.starts[0].show, SW_HIDE);
    EXPECT_NE(wnd->m_bridgeProcess, nullptr);
}

// No bridge program beside the executable: nothing of ours could answer on
// the loopback ports, so the link is not opened at all.
TEST_F(MainWindowTest, WithoutOurBridgeTheLinkStaysClosed)
{
    SimulatedBridge bridge;
    Open(L"", [&](CQENMainWnd& w) { w.m_bridgeLink = bridge.LinkSettings(); });
    EXPECT_EQ(wnd->m_bridgeProcess, nullptr);
    EXPECT_FALSE(bridge.WaitForSubscriber(std::chrono::milliseconds(1500)));
    EXPECT_FALSE(SendBridgeReport(hwnd, "{}"));
    EXPECT_TRUE(bridge.Requests().empty());
}

TEST_F(MainWindowTest, WiredPulledWithReceiverPresentEndsOnTheReceiver)
{
    mouse.Plug(Link::Wired, WiredDesc());
    mouse.Plug(Link::Receiver, ReceiverDesc());
    mouse.SetStatus(1, 60, 0);
    Open();
    ASSERT_EQ(wnd->m_curDevIndex, 0);

    DeviceNotification removal(mouse.InputPath(Link::Wired));
    mouse.Unplug(Link::Wired);
    ::SendMessageW(hwnd, WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE, removal.lParam());
    WaitForDeviceAnswers();

    EXPECT_EQ(env.delays, (std::vector<DWORD>{1000}));
    EXPECT_EQ(wnd->m_curDevIndex, 1);
    EXPECT_EQ(wnd->m_linkType, 2);
    EXPECT_EQ(g_UsbLinkState, 1);
    EXPECT_EQ(wnd->m_deviceOnline, 1);
    EXPECT_EQ(g_DeviceWriteHandle, wnd->m_findDev.devices[1].writeHandle);
    EXPECT_EQ(Image(L"connect_state"), SkinImage(L"/Home/2.4GConnect.png"));
    EXPECT_EQ(HeldBox(), nullptr);

    // Plugged again: the wired mouse takes over; no second reader for the receiver.
    mouse.Plug(Link::Wired, WiredDesc());
    DeviceNotification arrival(mouse.InputPath(Link::Wired));
    ::SendMessageW(hwnd, WM_DEVICECHANGE, DBT_DEVICEARRIVAL, arrival.lParam());
    ::SendMessageW(hwnd, WM_DEVICECHANGE, DBT_DEVICEARRIVAL, arrival.lParam());
    WaitForDeviceAnswers();
    EXPECT_EQ(wnd->m_curDevIndex, 0);
    EXPECT_EQ(wnd->m_linkType, 1);
    EXPECT_TRUE(UITestDriver::PumpUntil([this] { return mouse.BlockedReaders() == 2; }));
    Settle();
    EXPECT_EQ(mouse.BlockedReaders(), 2);
}

// Pulling the only mouse leaves no trace of it on the window: the page with
// its labels and the battery go, the cable is shown unplugged; plugged again,
// all comes back.
TEST_F(MainWindowTest, WithoutAMouseThePageAndBatteryGo)
{
    mouse.Plug(Link::Wired, WiredDesc());
    mouse.SetStatus(0, 60, 0);
    Open();
    ASSERT_EQ(wnd->m_deviceOnline, 1);
    EXPECT_TRUE(Visible(L"ver_mousepage"));
    EXPECT_TRUE(Visible(L"battery_layout"));

    DeviceNotification removal(mouse.InputPath(Link::Wired));
    mouse.Unplug(Link::Wired);
    ::SendMessageW(hwnd, WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE, removal.lParam());
    WaitForDeviceAnswers();  // the status read that shows the state
    ASSERT_EQ(wnd->m_deviceOnline, 0);
    EXPECT_FALSE(Visible(L"ver_mousepage"));
    EXPECT_FALSE(Visible(L"battery_layout"));
    EXPECT_EQ(Image(L"connect_state"), SkinImage(L"/Home/UsbNoConnect.png"));
    EXPECT_NE(HeldBox(), nullptr);

    mouse.Plug(Link::Wired, WiredDesc());
    DeviceNotification arrival(mouse.InputPath(Link::Wired));
    ::SendMessageW(hwnd, WM_DEVICECHANGE, DBT_DEVICEARRIVAL, arrival.lParam());
    ASSERT_TRUE(UITestDriver::PumpUntil([this] { return wnd->m_deviceOnline == 1 && Visible(L"ver_mousepage"); }));
    EXPECT_TRUE(Visible(L"battery_layout"));
    EXPECT_EQ(Image(L"connect_state"), SkinImage(L"/Home/UsbConnect.png"));
}

// The devices are looked for on a worker while the window is made. A mouse
// plugged in or pulled out after that look, before the start-up takes it,
// is not missed.
TEST_F(MainWindowTest, ADeviceChangeDuringTheStartUpIsNotMissed)
{
    for (const bool plugIn : {true, false}) {
        SCOPED_TRACE(plugIn ? "plugged in" : "pulled out");
        if (!plugIn)
            mouse.Plug(Link::Wired, WiredDesc());
        wnd = new CQENMainWnd(L"");
        hwnd = wnd->Create(nullptr, g_MutexName, kMainWindowStyle, 0, 0, 0, kMainWindowWidth, kMainWindowHeight);
        ASSERT_TRUE(hwnd);
        ASSERT_FALSE(wnd->WindowInitRun());
        wnd->m_deviceTableRead.wait();
        DeviceNotification change(mouse.InputPath(Link::Wired));
        if (plugIn)
            mouse.Plug(Link::Wired, WiredDesc());
        else
            mouse.Unplug(Link::Wired);
        ::SendMessageW(hwnd, WM_DEVICECHANGE, plugIn ? DBT_DEVICEARRIVAL : DBT_DEVICEREMOVECOMPLETE, change.lParam());

        ASSERT_TRUE(UITestDriver::PumpUntil([this] { return wnd->WindowInitDone(); }));
        WaitForDeviceAnswers();
        EXPECT_EQ(wnd->m_deviceOnline, plugIn ? 1 : 0);
        EXPECT_EQ(wnd->m_findDev.devices[0].connected, plugIn ? 1 : 0);
        Close();
        if (plugIn)
            mouse.Unplug(Link::Wired);
    }
}

TEST_F(MainWindowTest, StatusReadShowsBatteryAndFollowsTheReceiverLink)
{
    mouse.Plug(Link::Receiver, ReceiverDesc());
    mouse.SetStatus(1, 25, 0);
    Open();
    auto* bar = static_cast<CProgressUI*>(Control(L"battery_progress"));
    CControlUI* colours = Control(L"battery_progress2");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(wnd->m_deviceOnline, 1);
    EXPECT_EQ(bar->GetValue(), 25);
    EXPECT_EQ(bar->GetForeColor(), colours->GetForeColor());  // 25 counts as low
    EXPECT_FALSE(Visible(L"in_charge"));

    // The status timer reads again (on the exchange worker): full and
    // charging, 127 shown as 100.
    mouse.SetStatus(1, 0xFF, 0);
    ::SendMessageW(hwnd, WM_TIMER, CQENMainWnd::kStatusTimer, 0);
    ASSERT_TRUE(UITestDriver::PumpUntil([bar] { return bar->GetValue() == 100; }));
    EXPECT_EQ(bar->GetForeColor(), colours->GetBkColor());
    EXPECT_TRUE(Visible(L"in_charge"));

    // The mouse switched off: the receiver reports it unlinked.
    mouse.SetStatus(0, 0xFF, 0);
    ::SendMessageW(hwnd, WM_TIMER, CQENMainWnd::kStatusTimer, 0);
    ASSERT_TRUE(UITestDriver::PumpUntil([this] { return wnd->m_deviceOnline == 0; }));
    EXPECT_EQ(Image(L"connect_state"), SkinImage(L"/Home/2.4GNoConnect.png"));
    ASSERT_NE(HeldBox(), nullptr);
    EXPECT_EQ(HeldBox()->m_kind, 2);
    EXPECT_FALSE(wnd->StatusTimerArmed());

    // A failed read leaves the battery as it was.
    mouse.FailNextGetFeature(100);
    mouse.SetStatus(1, 10, 0);
    ::SendMessageW(hwnd, WM_RefreshDeviceStatus, 0, 0);
    WaitForDeviceAnswers();
    EXPECT_EQ(bar->GetValue(), 100);
}

// The status reads of the start-up and of the status timer wait in the
// protocol's pauses on the exchange worker; the window thread never does.
TEST_F(MainWindowTest, StatusReadsNeverWaitOnTheWindowThread)
{
    mouse.Plug(Link::Wired, WiredDesc());
    mouse.SetStatus(1, 60, 0);
    harness.Sleeps().Clear();
    Open();
    auto* bar = static_cast<CProgressUI*>(Control(L"battery_progress"));
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(UITestDriver::PumpUntil([bar] { return bar->GetValue() == 60; }));
    ASSERT_TRUE(wnd->m_mousePage.WaitForApplyIdle(10000));  // the start-up's full run
    EXPECT_GT(harness.Sleeps().TotalMs(), 0u);
    EXPECT_EQ(harness.Sleeps().WaitsOnThread(::GetCurrentThreadId()), 0u);

    harness.Sleeps().Clear();
    mouse.SetStatus(1, 40, 0);
    ::SendMessageW(hwnd, WM_TIMER, CQENMainWnd::kStatusTimer, 0);
    ASSERT_TRUE(UITestDriver::PumpUntil([bar] { return bar->GetValue() == 40; }));
    EXPECT_GT(harness.Sleeps().TotalMs(), 0u);
    EXPECT_EQ(harness.Sleeps().WaitsOnThread(::GetCurrentThreadId()), 0u);
}

TEST_F(MainWindowTest, BridgeStatusReports)
{
    SimulatedBridge bridge;
    SetTrustedBridgeProcess(GetCurrentProcessId());  // as when the window started the bridge
    Open(L"", [&](CQENMainWnd& w) { w.m_bridgeLink = bridge.LinkSettings(); });
    ASSERT_TRUE(bridge.WaitForSubscriber());
    ASSERT_NE(HeldBox(), nullptr);  // nothing plugged yet

    bridge.PublishConnected();
    ASSERT_TRUE(UITestDriver::PumpUntil([this] { return wnd->m_deviceOnline == 1; }));
    EXPECT_EQ(g_BridgeConnected, 1);
    EXPECT_EQ(Image(L"connect_state"), SkinImage(L"/Home/bluetooth.png"));
    EXPECT_FALSE(Visible(L"btn_Mac"));  // no macros through the bridge
    // The full run of the new device shows its mask while it writes.
    ASSERT_TRUE(wnd->m_mousePage.WaitForApplyIdle(10000));
    EXPECT_FALSE(Visible(L"tranWnd"));
    EXPECT_FALSE(wnd->StatusTimerArmed());
    Settle();
    EXPECT_EQ(HeldBox(), nullptr);

    auto* bar = static_cast<CProgressUI*>(Control(L"battery_progress"));
    bridge.PublishBattery(21);
    ASSERT_TRUE(UITestDriver::PumpUntil([bar] { return bar->GetValue() == 21; }));
    EXPECT_EQ(bar->GetForeColor(), Control(L"battery_progress2")->GetBkColor());  // the bridge's threshold is 20
    EXPECT_EQ(Control(L"battery_Text")->GetText().str(), L"21");
    // A battery report without a level changes nothing.
    bridge.PublishStatus(16, std::string());
    bridge.PublishBattery(20);
    ASSERT_TRUE(UITestDriver::PumpUntil([bar] { return bar->GetValue() == 20; }));
    EXPECT_EQ(bar->GetForeColor(), Control(L"battery_progress2")->GetForeColor());
    // A status whose text the link did not make is not read (nor freed).
    wchar_t foreign[] = L"50";
    ::SendMessageW(hwnd, WM_BridgeStatus, reinterpret_cast<WPARAM>(foreign), 16);
    EXPECT_EQ(bar->GetValue(), 20);
    EXPECT_STREQ(foreign, L"50");

    bridge.PublishDisconnected();
    ASSERT_TRUE(UITestDriver::PumpUntil([this] { return wnd->m_deviceOnline == 0 && HeldBox() != nullptr; }));
    EXPECT_EQ(g_BridgeConnected, 0);
    EXPECT_EQ(wnd->m_bridgeRegStarted, 0);
    EXPECT_EQ(Image(L"connect_state"), SkinImage(L"/Home/UsbNoConnect.png"));
    SetTrustedBridgeProcess(0);
}

}  // namespace
}  // namespace main_window_test
