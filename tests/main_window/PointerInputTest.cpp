// The main window driven by the pointer as a user drives it: the sliders of
// the performance page, the drop-down lists of the lighting mode and the
// profile, and the marks of the chosen mouse button.
#include "MainWindowFixture.h"

#include "device/DeviceStatusRead.h"
#include "mouse/page/PageDecisions.h"

#include <utility>

namespace main_window_test {
namespace {

using Link = SimulatedMouse::Link;

class PointerInputTest : public MainWindowTest {
protected:
    void OpenWired()
    {
        mouse.Plug(Link::Wired, WiredDesc());
        mouse.SetStatus(0, 80, 0);
        Open();
        ASSERT_TRUE(Idle());
    }
    MousePage& Page() { return wnd->m_mousePage; }
    MouseConfig& Config() { return wnd->m_mousePage.m_config; }
    bool Idle() { return Page().WaitForApplyIdle(20000); }
    std::wstring Text(const wchar_t* name)
    {
        CControlUI* c = Control(name);
        return c ? c->GetText().str() : L"<missing>";
    }
    POINT At(const wchar_t* name, double fx = 0.5, double fy = 0.5)
    {
        return UserInput::At(wnd->m_pm, name, fx, fy);
    }
    bool ClickOn(const wchar_t* name) { return user.Click(At(name)); }
    // The centre of a slider's thumb, on the screen.
    POINT Thumb(const wchar_t* name)
    {
        auto* slider = dynamic_cast<CSliderUI*>(Control(name));
        const RECT thumb = slider ? slider->GetThumbRect() : RECT{};
        POINT pt = {(thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2};
        ClientToScreen(hwnd, &pt);
        return pt;
    }
    int SliderValue(const wchar_t* name)
    {
        auto* slider = dynamic_cast<CSliderUI*>(Control(name));
        return slider ? slider->GetValue() : -1;
    }

    bool FullyMarked(int n)
    {
        return Lit(L"btn_MouseKey_Click" + std::to_wstring(n)) && Lit(L"btn_MouseKey_Mark" + std::to_wstring(n));
    }
    // One macro group with one macro in the macro store.
    void OneMacro()
    {
        MacroRecord macro;
        macro.guid = L"00000000-0000-0000-0000-00000000CD01";
        macro.name = L"Burst";
        macro.data.macRpt = 1;
        MacroStore& store = wnd->m_macroPage.m_store;
        store.m_groups = {MacroGroup(L"00000000-0000-0000-0000-00000000CD00", L"Shooters", {macro})};
        store.RebuildMacroJson();
        wnd->m_macroPage.BuildGroupTree();
    }

    UserInput& user = harness.Input();
};

}  // namespace

// A press on the thumb and a drag, or a click on the track, moves each slider
// of the performance page: its value, its caption, the page's record and the
// mouse after the release.
TEST_F(PointerInputTest, SlidersOfThePerformancePageFollowThePointer)
{
    OpenWired();
    ASSERT_TRUE(ClickOn(L"opt_MouseTab_Adv"));
    const int p = Page().m_curProfile;
    const wchar_t* dpi = L"btn_MouseAdv_DpiSlider";
    ASSERT_TRUE(Control(dpi)->IsVisible());

    mouse.ClearLog();
    const int before = SliderValue(dpi);
    ASSERT_TRUE(user.Drag(Thumb(dpi), At(dpi, 0.98)));
    const int dragged = SliderValue(dpi);
    EXPECT_GT(dragged, before);
    const int slot = Config().adv[p].cruseldpi;
    EXPECT_EQ(Config().adv[p].slots[slot].gearIndex, dragged);
    EXPECT_EQ(Text(L"lab_MouseAdv_DpiSliderValue"), GearText(Config().feature, dragged));
    ASSERT_TRUE(Idle());
    EXPECT_FALSE(mouse.SetReports().empty()) << "the release writes the stage";

    ASSERT_TRUE(user.Click(At(dpi, 0.02)));
    EXPECT_EQ(SliderValue(dpi), 1) << "a click on the track's start";
    EXPECT_EQ(Config().adv[p].slots[slot].gearIndex, 1);

    const wchar_t* fire = L"btn_MouseAdv_FireCtrl";
    ASSERT_TRUE(user.Click(At(fire, 0.5)));
    const int fireValue = SliderValue(fire);
    EXPECT_NEAR(fireValue, 128, 8);
    EXPECT_EQ(Config().adv[p].firevalue, fireValue);
    EXPECT_EQ(Text(L"lab_MouseAdv_FireValue"), std::to_wstring(fireValue));

    const wchar_t* sleep = L"Slider_Sleep_Time";
    ASSERT_TRUE(Idle());
    ASSERT_TRUE(user.Drag(Thumb(sleep), At(sleep, 0.02)));
    EXPECT_EQ(SliderValue(sleep), 1);
    EXPECT_EQ(Text(L"Edit_Sleep_Time"), L"1");
    EXPECT_EQ(Setting(L"Set", L"SleepTime"), L"1");
    ASSERT_TRUE(Idle());
    EXPECT_EQ(mouse.SleepSeconds(), 60);
}

// While the device load waits for the mouse's status the page takes no
// pointer input and shows that it waits; afterwards the page, the file and
// the mouse hold the loaded value, and the controls take input again.
TEST_F(PointerInputTest, ThePageTakesNoInputWhileTheDeviceLoads)
{
    OpenWired();
    ASSERT_TRUE(ClickOn(L"opt_MouseTab_Adv"));
    const wchar_t* dpi = L"btn_MouseAdv_DpiSlider";
    const int p = Page().m_curProfile;
    const int slot = Config().adv[p].cruseldpi;
    const int before = SliderValue(dpi);
    ASSERT_GT(before, 1);
    const std::vector<uint8_t> table = mouse.Object(6, 0, p);

    // The device exchange is held up: the load's status read waits behind it
    // (the job owns the event; the test opens the gate, also when it fails).
    struct Gate {
        HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        void Open() { SetEvent(std::exchange(event, nullptr)); }
        ~Gate()
        {
            if (event)
                Open();
        }
    } gate;
    DeviceExchangeWorker().Post([event = gate.event] {
        WaitForSingleObject(event, INFINITE);
        CloseHandle(event);
    });
    ::SendMessageW(hwnd, WM_DeviceConfig, 1, 1);
    EXPECT_TRUE(Page().DeviceLoading());
    EXPECT_TRUE(Visible(L"ring")) << "the wait shows";
    user.Click(At(dpi, 0.02));
    EXPECT_EQ(SliderValue(dpi), before);
    EXPECT_EQ(Config().adv[p].slots[slot].gearIndex, before);
    gate.Open();
    ASSERT_TRUE(UITestDriver::PumpUntil([&] { return !Page().DeviceLoading(); }));
    ASSERT_TRUE(Idle());

    EXPECT_FALSE(Visible(L"ring"));
    EXPECT_EQ(SliderValue(dpi), before);
    MouseConfig saved;
    ASSERT_TRUE(saved.LoadJson(harness.ResourceFolder() + L"MouseSkev\\MouseA"));
    EXPECT_EQ(saved.adv[p].slots[slot].gearIndex, before);
    EXPECT_EQ(mouse.Object(6, 0, p), table);

    ASSERT_TRUE(user.Click(At(dpi, 0.02)));
    EXPECT_EQ(SliderValue(dpi), 1) << "the page takes input again";
    ASSERT_TRUE(Idle());
    EXPECT_NE(mouse.Object(6, 0, p), table);
}

// A click opens the drop-down list of a combo box; a click on an item
// chooses it: the lighting mode and the profile.
TEST_F(PointerInputTest, ComboBoxesOpenTheirListAndTakeTheClickedItem)
{
    OpenWired();
    ASSERT_TRUE(ClickOn(L"opt_MouseTab_Light"));
    auto* modes = dynamic_cast<CComboUI*>(Control(L"btn_MouseLed_LedMode"));
    ASSERT_NE(modes, nullptr);
    ASSERT_TRUE(ClickOn(L"btn_MouseLed_LedMode"));
    ASSERT_TRUE(modes->IsDropOpen()) << "the click opens the list";
    int target = -1;
    for (int i = 0; i < modes->GetCount() && target < 0; ++i)
        if (i != modes->GetCurSel() && modes->GetItemAt(i)->IsVisible())
            target = i;
    ASSERT_GE(target, 0);
    mouse.ClearLog();
    ASSERT_TRUE(user.Click(UserInput::At(modes->GetItemAt(target))));
    EXPECT_FALSE(modes->IsDropOpen());
    EXPECT_EQ(modes->GetCurSel(), target);
    EXPECT_EQ(Page().m_curLedMode, target);
    ASSERT_TRUE(Idle());
    EXPECT_FALSE(mouse.SetReports().empty()) << "the mode goes to the mouse";

    auto* profiles = dynamic_cast<CComboUI*>(Control(L"btn_Mouse_SelProfile"));
    ASSERT_NE(profiles, nullptr);
    ASSERT_TRUE(ClickOn(L"btn_Mouse_SelProfile"));
    ASSERT_TRUE(profiles->IsDropOpen());
    const int other = profiles->GetCurSel() == 2 ? 1 : 2;
    ASSERT_TRUE(user.Click(UserInput::At(profiles->GetItemAt(other))));
    EXPECT_FALSE(profiles->IsDropOpen());
    EXPECT_EQ(Page().m_curProfile, other);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(mouse.ActiveProfile(), other);
}

// The button being edited is the one marked: its label and its mark stay lit
// through a choice, and the marks of buttons edited before go out; after a
// macro is bound to a button that button alone is marked.
TEST_F(PointerInputTest, OnlyTheButtonBeingEditedIsMarked)
{
    OpenWired();
    OneMacro();
    ASSERT_TRUE(ClickOn(L"btn_MouseKey_Click3"));
    ASSERT_TRUE(Visible(L"ver_mousekeysel"));
    EXPECT_EQ(MarkedButtons(), std::vector<int>{3});
    EXPECT_TRUE(FullyMarked(3));
    ASSERT_TRUE(ClickOn(L"opt_MouseKey_Media"));
    ASSERT_TRUE(ClickOn(L"ItemValue36_Mute"));
    EXPECT_EQ(Config().CurrentKeyMap().at(L"btn_MouseKey_Click3").code, 36);
    EXPECT_EQ(MarkedButtons(), std::vector<int>{3}) << "after the choice";
    EXPECT_TRUE(FullyMarked(3));

    ASSERT_TRUE(ClickOn(L"btn_MouseKey_Click5"));
    EXPECT_EQ(MarkedButtons(), std::vector<int>{5});
    EXPECT_TRUE(FullyMarked(5));
    ASSERT_TRUE(ClickOn(L"opt_KBSet_Macro"));
    ASSERT_TRUE(ClickOn(L"btn_MouseKey_MacroGroupVal"));
    auto* groups = dynamic_cast<CListUI*>(Control(L"macrogrp_list_layout"));
    ASSERT_TRUE(groups && groups->IsVisible() && groups->GetCount() == 1);
    ASSERT_TRUE(user.Click(UserInput::At(groups->GetItemAt(0))));
    ASSERT_TRUE(ClickOn(L"btn_MouseKey_MacroVal"));
    auto* macros = dynamic_cast<CListUI*>(Control(L"macro_list_layout"));
    ASSERT_TRUE(macros && macros->IsVisible() && macros->GetCount() == 1);
    ASSERT_TRUE(user.Click(UserInput::At(macros->GetItemAt(0))));
    UserInput::Settle();
    EXPECT_EQ(Config().CurrentKeyMap().at(L"btn_MouseKey_Click5").text, L"M:Burst");
    EXPECT_EQ(MarkedButtons(), std::vector<int>{5}) << "after binding the macro";
    EXPECT_TRUE(FullyMarked(5));
}

}  // namespace main_window_test
