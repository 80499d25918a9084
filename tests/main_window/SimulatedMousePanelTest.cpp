// The simulated host's mouse window, as its user drives it beside the main
// window: it shows what the mouse holds once a change on the page is written,
// and its button pulls the mouse out and plugs it in again, which the main
// window follows.
#include "MainWindowFixture.h"

#include "support/SimulatedMousePanel.h"

namespace main_window_test {
namespace {

std::wstring WindowText(HWND window)
{
    std::wstring text(static_cast<size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<size_t>(::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

POINT Centre(HWND window)
{
    RECT rc = {};
    ::GetWindowRect(window, &rc);
    return {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

class SimulatedMousePanelTest : public MainWindowTest {
protected:
    bool Shows(const SimulatedMousePanel& panel, const std::wstring& line)
    {
        return UITestDriver::PumpUntil(
            [&] { return WindowText(panel.ContentsBox()).find(line) != std::wstring::npos; });
    }
};

TEST_F(SimulatedMousePanelTest, ShowsWhatThePageWroteAndPlugsTheMouseOutAndIn)
{
    mouse.Plug(SimulatedMouse::Link::Wired, WiredDesc());
    Open();
    ASSERT_EQ(wnd->m_deviceOnline, 1);
    SimulatedMousePanel panel(mouse, SimulatedMouse::Link::Wired, WiredDesc(), [this] { return hwnd; });
    ASSERT_TRUE(panel.Create(0, kMainWindowHeight + 8));
    UserInput& user = harness.Input();
    EXPECT_TRUE(Shows(panel, L"Cable plugged in"));

    // A report rate chosen on the page is what the window says the mouse holds.
    ASSERT_TRUE(user.Click(UserInput::At(wnd->m_pm, L"opt_MouseTab_Adv")));
    const uint8_t before = mouse.RateCode();
    ASSERT_TRUE(user.Click(UserInput::At(wnd->m_pm, L"btn_MouseAdv_UsbRate3")));
    ASSERT_TRUE(UITestDriver::PumpUntil([&] { return mouse.RateCode() != before; }));
    EXPECT_TRUE(Shows(panel, L"Report rate code " + std::to_wstring(mouse.RateCode()) + L"\r\n"));

    // Pulled out: the main window goes offline; plugged in: back online.
    EXPECT_EQ(WindowText(panel.PlugButton()), L"Unplug the mouse");
    ASSERT_TRUE(user.Click(Centre(panel.PlugButton())));
    EXPECT_FALSE(mouse.IsPlugged(SimulatedMouse::Link::Wired));
    WaitForDeviceAnswers();
    EXPECT_EQ(wnd->m_deviceOnline, 0);
    EXPECT_TRUE(Shows(panel, L"Cable unplugged"));
    EXPECT_EQ(WindowText(panel.PlugButton()), L"Plug the mouse in");

    ASSERT_TRUE(user.Click(Centre(panel.PlugButton())));
    EXPECT_TRUE(mouse.IsPlugged(SimulatedMouse::Link::Wired));
    EXPECT_TRUE(UITestDriver::PumpUntil([this] { return wnd->m_deviceOnline == 1 && Visible(L"ver_mousepage"); }));
    EXPECT_TRUE(Shows(panel, L"Cable plugged in"));
}

}  // namespace
}  // namespace main_window_test
