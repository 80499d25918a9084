// The sensor and power values a user changes in the settings window are the
// performance page's values at once: its controls, its record, res\Set.ini and
// the mouse agree, and touching the page's own control afterwards keeps them.
#include "MainWindowFixture.h"

#include "shell/SettingWnd.h"

namespace main_window_test {
namespace {

using Link = SimulatedMouse::Link;

// The centre of a slider's thumb, on the screen.
POINT Thumb(CPaintManagerUI& pm, const wchar_t* name)
{
    auto* slider = dynamic_cast<CSliderUI*>(pm.FindControl(name));
    const RECT thumb = slider ? slider->GetThumbRect() : RECT{};
    POINT pt = {(thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2};
    ClientToScreen(pm.GetPaintWindow(), &pt);
    return pt;
}

int SliderValue(CPaintManagerUI& pm, const wchar_t* name)
{
    auto* slider = dynamic_cast<CSliderUI*>(pm.FindControl(name));
    return slider ? slider->GetValue() : -1;
}

bool Ticked(CPaintManagerUI& pm, const wchar_t* name)
{
    auto* option = dynamic_cast<COptionUI*>(pm.FindControl(name));
    return option && option->IsSelected();
}

class SettingsToPageTest : public MainWindowTest {
protected:
    void TearDown() override
    {
        SetModalBoxHook(nullptr);
        MainWindowTest::TearDown();
    }
    MousePage& Page() { return wnd->m_mousePage; }
    bool Idle() { return Page().WaitForApplyIdle(20000); }
    std::wstring Text(const wchar_t* name)
    {
        CControlUI* c = Control(name);
        return c ? c->GetText().str() : L"<missing>";
    }

    UserInput& user = harness.Input();
};

}  // namespace

// Settings -> More: the sleep time dragged and power saving ticked there show
// on the performance page without a restart; a press on the page's sleep
// slider afterwards writes that value, not the one the page showed before.
TEST_F(SettingsToPageTest, SleepTimeAndPowerSavingFromTheSettingsWindowShowOnThePage)
{
    SetSetting(L"Set", L"SleepTime", L"10");
    SetSetting(L"Set", L"SavePowerSelect", L"0");
    mouse.Plug(Link::Wired, WiredDesc());
    Open();
    ASSERT_TRUE(Idle());
    ASSERT_TRUE(user.Click(UserInput::At(wnd->m_pm, L"opt_MouseTab_Adv")));
    ASSERT_EQ(SliderValue(wnd->m_pm, L"Slider_Sleep_Time"), 10);
    ASSERT_FALSE(Ticked(wnd->m_pm, L"intell_save_power"));

    int chosen = -1;
    SetModalBoxHook([&](const ModalBoxRequest& request) {
        ::Setting* setting = request.layout == kDialogLayout ? ::Setting::FromHandle(request.window) : nullptr;
        if (!setting)
            return 0;
        EXPECT_TRUE(UITestDriver::PumpUntil([setting] { return setting->m_mainWnd != nullptr; }));
        CPaintManagerUI& pm = setting->m_pm;
        EXPECT_TRUE(user.Click(UserInput::At(pm, L"opt_more")));
        const wchar_t* sleep = L"Slider_Sleep_Time";
        EXPECT_TRUE(user.Drag(Thumb(pm, sleep), UserInput::At(pm, sleep, 0.75)));
        chosen = SliderValue(pm, sleep);
        EXPECT_TRUE(user.Click(UserInput::At(pm, L"intell_save_power")));
        EXPECT_TRUE(Ticked(pm, L"intell_save_power"));
        EXPECT_TRUE(user.Click(UserInput::At(pm, L"btn_close")));
        EXPECT_TRUE(UITestDriver::PumpUntil([&] { return !IsWindow(request.window); }));
        return 0;
    });
    ASSERT_TRUE(user.Click(UserInput::At(wnd->m_pm, L"btn_set")));
    SetModalBoxHook(nullptr);
    ASSERT_GT(chosen, 10) << "the settings window's slider moved";
    ASSERT_EQ(Setting(L"Set", L"SleepTime"), std::to_wstring(chosen));
    ASSERT_TRUE(Idle());

    // One value everywhere: the page's controls, its record and the mouse.
    const std::wstring minutes = std::to_wstring(chosen);
    EXPECT_EQ(SliderValue(wnd->m_pm, L"Slider_Sleep_Time"), chosen);
    EXPECT_EQ(Text(L"Value_Sleep_Time"), minutes);
    EXPECT_EQ(Text(L"Edit_Sleep_Time"), minutes);
    EXPECT_TRUE(Ticked(wnd->m_pm, L"intell_save_power"));
    EXPECT_EQ(Page().m_config.power.SleepTime, chosen);
    EXPECT_EQ(Page().m_config.power.SavePowerSelect, 1);
    EXPECT_EQ(mouse.SleepSeconds(), chosen * 60);

    // The user touches the page's slider where its thumb now is.
    mouse.ClearLog();
    ASSERT_TRUE(user.Click(Thumb(wnd->m_pm, L"Slider_Sleep_Time")));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(SliderValue(wnd->m_pm, L"Slider_Sleep_Time"), chosen);
    EXPECT_EQ(Setting(L"Set", L"SleepTime"), minutes);
    EXPECT_EQ(mouse.SleepSeconds(), chosen * 60);
}

}  // namespace main_window_test
