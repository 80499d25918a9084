// The harness's user input: presses, moves, releases, wheel turns and keys
// reach the control under the point through the window the system would give
// them (capture, the window on top, a disabled owner), as a user's do.
#include "support/UserInput.h"

#include "ui/UITestDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace DuiLib;

namespace {

const wchar_t* kLayout = LR"(<Window size="300,200">
  <VerticalLayout bkcolor="#FF202020">
    <Button name="btn" height="40" text="Go" bkcolor="#FF0000FF"/>
    <Slider name="slider" height="20" min="0" max="10" value="0" thumbsize="10,20" thumbcolor="#FFFFFFFF"/>
    <Combo name="combo" height="30"><ListLabelElement name="i0" text="zero"/><ListLabelElement name="i1" text="one"/><ListLabelElement name="i2" text="two"/></Combo>
    <Control/>
  </VerticalLayout></Window>)";

class InputWnd : public WindowImplBase {
public:
    LPCTSTR WindowClassName() const override { return L"UserInputTestWnd"; }
    CDuiString LayoutFile() override { return kLayout; }
    void Notify(TNotifyUI& msg) override
    {
        if (msg.sType != L"windowinit" && msg.pSender)
            log.push_back(msg.sType.str() + L":" + msg.pSender->GetName().str());
        if (msg.sType == L"windowinit")
            ready = true;
        WindowImplBase::Notify(msg);
    }
    int Count(const std::wstring& entry) const
    {
        int n = 0;
        for (const auto& e : log)
            n += e == entry;
        return n;
    }
    std::vector<std::wstring> log;
    bool ready = false;
};

class UserInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(wnd.Create(nullptr, L"user input test", WS_POPUP | WS_VISIBLE, 0, 60, 60, 300, 200), nullptr);
        ASSERT_TRUE(UITestDriver::PumpUntil([this] { return wnd.ready; }));
    }
    void TearDown() override
    {
        if (IsWindow(wnd.GetHWND()))
            DestroyWindow(wnd.GetHWND());
        UserInput::Settle();
    }
    CControlUI* Find(const wchar_t* name) { return wnd.m_pm.FindControl(name); }

    InputWnd wnd;
    UserInput user;
};

}  // namespace

TEST_F(UserInputTest, PressAndReleaseClickTheControlUnderThePoint)
{
    EXPECT_TRUE(user.Click(UserInput::At(wnd.m_pm, L"btn")));
    EXPECT_EQ(wnd.Count(L"click:btn"), 1);
    // A press there and a release elsewhere is no click: the capture takes
    // the release to the window of the press.
    EXPECT_TRUE(user.Press(UserInput::At(wnd.m_pm, L"btn")));
    EXPECT_TRUE(user.Release(UserInput::At(wnd.m_pm, L"btn", 0.5, 3.0)));
    EXPECT_EQ(wnd.Count(L"click:btn"), 1);
    // Outside every window of the program nothing is delivered.
    RECT rc;
    GetWindowRect(wnd.GetHWND(), &rc);
    EXPECT_FALSE(user.Click({rc.right + 40, rc.bottom + 40}));
}

TEST_F(UserInputTest, DraggingAndTurningTheWheelMoveTheSlider)
{
    auto* slider = static_cast<CSliderUI*>(Find(L"slider"));
    EXPECT_TRUE(user.Drag(UserInput::At(slider, 0.02, 0.5), UserInput::At(slider, 0.75, 0.5)));
    EXPECT_GE(wnd.Count(L"movevaluechanged:slider"), 2) << "each step of the drag";
    EXPECT_EQ(wnd.Count(L"valuechanged:slider"), 1) << "the release";
    EXPECT_NEAR(slider->GetValue(), 7, 1);
    const int dragged = slider->GetValue();
    EXPECT_TRUE(user.Wheel(UserInput::At(slider), -1));
    EXPECT_EQ(slider->GetValue(), dragged - 1);
}

TEST_F(UserInputTest, TheDropDownListTakesThePress)
{
    auto* combo = static_cast<CComboUI*>(Find(L"combo"));
    ASSERT_TRUE(user.Click(UserInput::At(combo)));
    ASSERT_TRUE(combo->IsDropOpen());
    // The item lies in the list window over the main window.
    ASSERT_TRUE(user.Click(UserInput::At(Find(L"i2"))));
    EXPECT_FALSE(combo->IsDropOpen());
    EXPECT_EQ(combo->GetCurSel(), 2);
    EXPECT_EQ(wnd.Count(L"itemselect:combo"), 1);
}

// The keys after a closed drop-down list go to the window that has the focus.
TEST_F(UserInputTest, AfterTheDropDownKeysGoToTheFocus)
{
    auto* combo = static_cast<CComboUI*>(Find(L"combo"));
    ASSERT_TRUE(user.Click(UserInput::At(combo)));
    ASSERT_TRUE(user.Click(UserInput::At(Find(L"i2"))));
    EXPECT_TRUE(user.Key(VK_UP));
    EXPECT_EQ(combo->GetCurSel(), 1);
    EXPECT_EQ(wnd.Count(L"itemselect:combo"), 2);
}

TEST_F(UserInputTest, AWindowOnTopTakesThePressAndADisabledOneNone)
{
    const POINT button = UserInput::At(wnd.m_pm, L"btn");
    HWND cover = CreateWindowExW(0, L"BUTTON", L"", WS_POPUP | WS_VISIBLE, button.x - 20, button.y - 10, 40, 20,
                                 nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(cover, nullptr);
    SetWindowPos(cover, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    user.Click(button);
    EXPECT_EQ(wnd.Count(L"click:btn"), 0) << "the press went to the window on top";
    DestroyWindow(cover);

    EnableWindow(wnd.GetHWND(), FALSE);
    EXPECT_FALSE(user.Click(button));
    EnableWindow(wnd.GetHWND(), TRUE);
    EXPECT_TRUE(user.Click(button));
    EXPECT_EQ(wnd.Count(L"click:btn"), 1);
}
