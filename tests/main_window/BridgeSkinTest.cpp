// A mouse reached over the Bluetooth bridge: what the bridge does not carry
// stays hidden when the user changes the skin at run time.
#include "MainWindowFixture.h"

namespace main_window_test {
namespace {

class BridgeSkinTest : public MainWindowTest {
protected:
    bool Enabled(const wchar_t* name)
    {
        CControlUI* c = Control(name);
        return c && c->IsEnabled();
    }
    bool ClickOn(const wchar_t* name) { return harness.Input().Click(UserInput::At(wnd->m_pm, name)); }

    SimulatedBridge bridge;
};

}  // namespace

// The macro tab, the report rate and the macros of the assignment panel stay
// away through skin changes both ways, as they were before.
TEST_F(BridgeSkinTest, TheBridgesLimitsOutliveASkinChange)
{
    OpenWithBridge(bridge);
    ASSERT_TRUE(ClickOn(L"btn_MouseKey_Click1"));
    ASSERT_TRUE(Visible(L"ver_mousekeysel"));
    auto expectLimits = [this](const std::wstring& skin) {
        SCOPED_TRACE(std::string(skin.begin(), skin.end()));
        EXPECT_FALSE(Visible(L"btn_Mac")) << "no macros through the bridge";
        EXPECT_TRUE(Visible(L"btn_Null"));
        for (const wchar_t* rate : {L"MouseAdv_UsbRate", L"btn_MouseAdv_UsbRate1", L"btn_MouseAdv_UsbRate4"})
            EXPECT_FALSE(Visible(rate)) << "the report rate";
        EXPECT_FALSE(Visible(L"ItemValue10_ReportRate"));
        EXPECT_FALSE(Enabled(L"btn_MouseKey_MacroGroupVal"));
        EXPECT_FALSE(Enabled(L"btn_MouseKey_MacroVal"));
    };
    expectLimits(g_ResPath);
    for (const wchar_t* skin : {L"./res/skin/light", L"./res/skin/dark"}) {
        ASSERT_TRUE(ClickOn(L"ChangeSkin"));
        Settle();
        ASSERT_EQ(g_ResPath, skin);
        expectLimits(g_ResPath);
    }
    // The mouse page still answers the user.
    ASSERT_TRUE(ClickOn(L"opt_MouseTab_Adv"));
    EXPECT_TRUE(Visible(L"btn_MouseAdv_DpiSlider"));
}

}  // namespace main_window_test
