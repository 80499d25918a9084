// The page's controls: what each changes in the record, which settings group
// it asks to be written, the guards of the page's own updates, the sensor and
// power options of res\Set.ini, and the road of a change to the device.
#include "PageWindowFixture.h"

#include "base/IniFile.h"
#include "base/WindowMessages.h"
#include "device/DeviceCommands.h"
#include "support/FakeShellEnv.h"
#include "support/HeldFile.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A control that is not found gives L"<missing>" instead of a null access, so a comparison fails
// with a readable text and the test goes on.
std::wstring Text(UITestDriver& ui, const wchar_t* name)
{
    CControlUI* c = ui.Find(name);
    return c ? std::wstring(c->GetText().GetData()) : L"<missing>";
}

// A control that is not found reads as not selected, the same answer as an option that is switched
// off.
bool Checked(UITestDriver& ui, const std::wstring& name)
{
    auto* option = ui.Get<COptionUI>(name.c_str());
    return option && option->IsSelected();
}

} // namespace

// Drives the opened page through its controls, then reads the record and the requests the page
// made. The tests also write to the record directly, and then have to refresh the page themselves
// before they click.
class PageEventsTest : public PageWindowTest {
protected:
    // Opening the page makes requests of its own. They are run to the end and dropped here, so the
    // first TakeAsks of a test returns what its own clicks asked for.
    void Open()
    {
        OpenPage();
        ASSERT_TRUE(host->Settle());
        TakeAsks();
    }
    // Looks the profile up at each call, so the result follows a change of profile. A reference
    // kept from before such a change would still point at the old profile's settings.
    MouseAdvSetting& Adv() { return page.m_config.adv[page.m_curProfile]; }
    // Depends on the lighting mode as well as the profile: after another mode is chosen this is
    // another block. Tests therefore choose the mode first and fill the colours afterwards.
    MouseLedSetting& Block() { return page.m_config.led[page.m_curProfile][page.m_curLedMode]; }
    // Shows the lighting page in a mode whose row offers every control.
    void ShowLightingInFullMode()
    {
        ASSERT_TRUE(ui->Click(L"opt_MouseTab_Light"));
        ASSERT_TRUE(ui->SelectItem(L"btn_MouseLed_LedMode", 6));
        ASSERT_EQ(page.m_curLedMode, 6);
        // Choosing the mode asks for group 9 itself, as the table below expects, so that request
        // is dropped before a test counts its own.
        TakeAsks();
    }
};

TEST_F(PageEventsTest, EachControlChangesTheRecordAndAsksForItsGroup)
{
    Open();
    // The report rate row expects the value 1. If it were 1 already, the row would pass without
    // the click having changed anything.
    ASSERT_NE(Adv().rateusbvalue, 1);
    // The rows share one page and run in order: the brightness, speed, direction and colour rows
    // work on the block of mode 6, which the lighting mode row has chosen. Moving that row would
    // make them change another block.
    const struct {
        const char* what;
        const wchar_t* tab;
        std::function<bool()> act;
        std::vector<int> groups;
        // Tells whether the record and, in several rows, the control show the new value. Rows that
        // set a slider to 0 expect it to be raised: to 2 for the fire speed, to 1 for brightness
        // and speed. Numbered options are stored from zero, so report rate 2 is kept as 1 and
        // direction 3 as 2.
        std::function<bool()> done;
    } cases[] = {
        {"stage 3 switched off", L"opt_MouseTab_Adv", [&] { return ui->Click(L"chk_MouseAdv_PDIEn3"); }, {6},
         [&] { return Adv().slots[3].enabled == 0 && !Checked(*ui, L"chk_MouseAdv_PDIEn3"); }},
        {"stage 2 selected", L"opt_MouseTab_Adv", [&] { return ui->Click(L"chk_MouseAdv_SelDPI2"); }, {6},
         [&] { return Adv().cruseldpi == 2 && ui->Get<CSliderUI>(L"btn_MouseAdv_DpiSlider")->GetValue() == Adv().slots[2].gearIndex; }},
        {"report rate 2", L"opt_MouseTab_Adv", [&] { return ui->Click(L"btn_MouseAdv_UsbRate2"); }, {3},
         [&] { return Adv().rateusbvalue == 1; }},
        {"fire speed 0", L"opt_MouseTab_Adv", [&] { return ui->SetSliderValue(L"btn_MouseAdv_FireCtrl", 0); }, {4},
         [&] { return Adv().firevalue == 2 && Text(*ui, L"lab_MouseAdv_FireValue") == L"2" && page.m_fireValueChanged == 1; }},
        {"lighting mode 6", L"opt_MouseTab_Light", [&] { return ui->SelectItem(L"btn_MouseLed_LedMode", 6); }, {9},
         [&] { return page.m_config.led[page.m_curProfile][0].curselmode == 6 && page.m_curLedMode == 6; }},
        {"brightness 0", L"opt_MouseTab_Light", [&] { return ui->SetSliderValue(L"slider_MouseLed_BrightVal", 0); }, {9},
         [&] { return Block().brightnessvalue == 1 && Text(*ui, L"label_MouseLed_BrightValText") == L"1"; }},
        {"speed 0", L"opt_MouseTab_Light", [&] { return ui->SetSliderValue(L"slider_MouseLed_SpeedVal", 0); }, {9},
         [&] { return Block().frequencyvalue == 1; }},
        {"direction 3", L"opt_MouseTab_Light", [&] { return ui->Click(L"opt_MouseLed_TwowayVal"); }, {9},
         [&] { return Block().directionsel == 2; }},
        {"colour 5 switched off", L"opt_MouseTab_Light", [&] { return ui->Click(L"chk_MouseLed_ColEn5"); }, {9},
         [&] { return Block().colours[5].enabled == 0 && !ui->Find(L"btn_MouseLed_ColVal5")->IsEnabled(); }},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(ui->Click(c.tab)) << c.what;
        // Drops whatever the change of tab asked for, so the comparison below sees the row's
        // action alone.
        TakeAsks();
        ASSERT_TRUE(c.act()) << c.what;
        // The whole list is compared, so a second request for the same group fails the row just as
        // a wrong group does.
        EXPECT_EQ(TakeAsks(), c.groups) << c.what;
        EXPECT_TRUE(c.done()) << c.what;
    }
}

TEST_F(PageEventsTest, TheLastStageAndTheLastColourStay)
{
    Open();
    ASSERT_TRUE(ui->Click(L"opt_MouseTab_Adv"));
    // Leaves stage 2 as the one enabled stage. The record is changed behind the page's back, so
    // the refresh below has to bring the switches in line before the click.
    for (int i = 0; i < 8; ++i)
        Adv().slots[i].enabled = i == 2;
    // The selected stage has to be an enabled one, or the page would start from a state its own
    // controls do not produce.
    Adv().cruseldpi = 2;
    page.RefreshDpiPage();
    TakeAsks();
    ASSERT_TRUE(ui->Click(L"chk_MouseAdv_PDIEn2"));
    EXPECT_EQ(Adv().slots[2].enabled, 1);
    EXPECT_TRUE(Checked(*ui, L"chk_MouseAdv_PDIEn2"));
    EXPECT_TRUE(TakeAsks().empty()) << "nothing changed, nothing to write";

    ShowLightingInFullMode();
    // The same for the colours: colour 4 alone is lit, and the click tries to switch it off.
    for (int k = 0; k < 7; ++k)
        Block().colours[k].enabled = k == 4;
    page.RefreshLightingPage();
    ASSERT_TRUE(ui->Click(L"chk_MouseLed_ColEn4"));
    EXPECT_EQ(Block().colours[4].enabled, 1);
    EXPECT_TRUE(Checked(*ui, L"chk_MouseLed_ColEn4"));
    // Unlike the refused stage, the refused colour still asks for its group once, although the
    // record ends as it began.
    EXPECT_EQ(TakeAsks(), std::vector<int>{9});
}

TEST_F(PageEventsTest, SwitchingOffTheSelectedStageSelectsTheNextOne)
{
    Open();
    ASSERT_TRUE(ui->Click(L"opt_MouseTab_Adv"));
    // The cases use stages up to index 7, so all eight have to count as present before the next
    // one is searched for.
    page.m_config.feature.UI_DPI_GEAR_NUM = 8;
    // The next enabled stage above the selected one takes over, not the first of the list: with 1,
    // 3 and 5 enabled and 3 switched off, the choice is 5 and not 1.
    const struct { std::vector<int> enabled; int selected; int expected; } cases[] = {
        {{0, 3, 7}, 7, 0},   // cyclic: 7 is followed by 0
        {{1, 3, 5}, 3, 5},
        {{2, 6}, 2, 6},
    };
    for (const auto& c : cases) {
        for (int i = 0; i < 8; ++i)
            Adv().slots[i].enabled = std::count(c.enabled.begin(), c.enabled.end(), i) ? 1 : 0;
        Adv().cruseldpi = c.selected;
        page.RefreshDpiPage();
        TakeAsks();
        ASSERT_TRUE(ui->Click(std::wstring(L"chk_MouseAdv_PDIEn" + std::to_wstring(c.selected)).c_str()));
        EXPECT_EQ(Adv().cruseldpi, c.expected) << c.selected;
        // The record and the option group are set separately, so both are checked. If they
        // differed, the page would show one stage and write another.
        EXPECT_EQ(GetSelectedOptionIndex(host->m_pm, L"MouseDPIOption"), c.expected) << c.selected;
        // A stage that is switched off cannot be picked either, so its option is disabled together
        // with it.
        EXPECT_FALSE(ui->Find(std::wstring(L"chk_MouseAdv_SelDPI" + std::to_wstring(c.selected)).c_str())->IsEnabled());
        EXPECT_EQ(TakeAsks(), std::vector<int>{6}) << "one request, not one per selection";
        // The page's own change of the selection must leave no hold behind. A running apply counts
        // as 1 here, and a hold left over would look like a run that does not end.
        EXPECT_EQ(page.m_busy.load(), 0);
    }
}

TEST_F(PageEventsTest, ADpiDragAsksOnlyOnRelease)
{
    Open();
    ASSERT_TRUE(ui->Click(L"opt_MouseTab_Adv"));
    const int slot = Adv().cruseldpi;
    const std::wstring option = L"chk_MouseAdv_SelDPI" + std::to_wstring(slot);
    for (int gear : {3, 7, 12}) {
        // The last argument makes this a step of a drag still under way. Record, label and option
        // caption follow each step, while the request waits for the release.
        ASSERT_TRUE(ui->SetSliderValue(L"btn_MouseAdv_DpiSlider", gear, true));
        EXPECT_EQ(Adv().slots[slot].gearIndex, gear);
        EXPECT_EQ(Text(*ui, L"lab_MouseAdv_DpiSliderValue"), GearText(page.m_config.feature, gear));
        EXPECT_EQ(Text(*ui, option.c_str()), GearText(page.m_config.feature, gear));
    }
    // Three steps of the drag have passed and not one of them asked for a write.
    EXPECT_TRUE(TakeAsks().empty());
    // Without the drag argument this is the release. It asks once, however many steps came before
    // it.
    ASSERT_TRUE(ui->SetSliderValue(L"btn_MouseAdv_DpiSlider", 0));
    EXPECT_EQ(Adv().slots[slot].gearIndex, 1) << "0 counts as the first gear";
    EXPECT_EQ(TakeAsks(), std::vector<int>{6});
}

TEST_F(PageEventsTest, ATypedDpiSelectsItsGearAndReachesTheDevice)
{
    Open();
    ASSERT_TRUE(ui->Click(L"opt_MouseTab_Adv"));
    const int slot = Adv().cruseldpi;
    // The gear is looked up by its text, so the test does not depend on where 1600 stands in the
    // device's list. The check below makes sure that it was found.
    const int gear = GearWithText(page.m_config.feature, L"1600");
    ASSERT_GT(gear, 0);
    const std::wstring edit = L"MouseAdv_Edit" + std::to_wstring(slot);
    mouse.ClearLog();
    // The blank before and the tab after the number must not spoil it: the field shows the plain
    // 1600 afterwards, and the slider moves to the same gear.
    ASSERT_TRUE(ui->CommitText(edit.c_str(), L" 1600\t"));
    EXPECT_EQ(Adv().slots[slot].gearIndex, gear);
    EXPECT_EQ(Text(*ui, edit.c_str()), L"1600");
    EXPECT_EQ(ui->Get<CSliderUI>(L"btn_MouseAdv_DpiSlider")->GetValue(), gear);
    ASSERT_TRUE(host->Settle());
    const auto table = mouse.Object(kCmdDpiStages, 0);
    ASSERT_EQ(table.size(), 20u);
    // The stage values start at byte 2 and take two bytes each, low byte first: stage 3 is in
    // bytes 8 and 9. The device holds the gear's register value, not the gear number.
    EXPECT_EQ(table[2 + 2 * slot] | table[3 + 2 * slot] << 8, page.m_config.feature.gearRegister.at(gear));
}

TEST_F(PageEventsTest, AProfileChoiceDuringARunSnapsBack)
{
    Open();
    page.m_forceWrite = 1;
    // Starts a run and leaves it unfinished, since nothing settles the window until the refused
    // choice has been checked.
    page.StartApply(1);
    ASSERT_TRUE(page.ApplyRunning());
    ASSERT_TRUE(ui->SelectItem(L"btn_Mouse_SelProfile", 2));
    // The list has already moved to 2 when the page learns of the choice, so the page has to put
    // it back. List, page and record must agree on profile 0.
    EXPECT_EQ(ui->Get<CComboUI>(L"btn_Mouse_SelProfile")->GetCurSel(), 0);
    EXPECT_EQ(page.m_curProfile, 0);
    EXPECT_EQ(page.m_config.curporfile, 0);
    // Lets the run end. The same choice is then accepted, which shows that the run was the reason
    // for the refusal.
    ASSERT_TRUE(host->Settle());

    TakeAsks();
    ASSERT_TRUE(ui->SelectItem(L"btn_Mouse_SelProfile", 2));
    EXPECT_EQ(page.m_curProfile, 2);
    EXPECT_EQ(page.m_profileChangePending, 1);
    // A change of profile makes a single request, with the power group and a flag packed into one
    // number.
    EXPECT_EQ(TakeAsks(), std::vector<int>{static_cast<int>(ApplySettingsWParam(kGroupPower, true))});
    // The captions of the keys come from the key map of the chosen profile, so they have to change
    // with it.
    EXPECT_EQ(Text(*ui, L"btn_MouseKey_Click3"), page.m_config.keyMaps[2].at(L"btn_MouseKey_Click3").text);
}

TEST_F(PageEventsTest, AStageSwitchedOffDuringARunKeepsTheRunsHoldAndReachesTheDevice)
{
    Open();
    ASSERT_TRUE(ui->Click(L"opt_MouseTab_Adv"));
    // The click below toggles the stage, so it has to be enabled beforehand to end switched off.
    ASSERT_EQ(Adv().slots[1].enabled, 1);
    page.m_forceWrite = 1;
    page.StartApply(1);
    ASSERT_TRUE(page.ApplyRunning());
    EXPECT_FALSE(ui->Find(L"btn_Mouse_More")->IsEnabled()) << "no import or reset under a run";
    ASSERT_TRUE(ui->Click(L"chk_MouseAdv_PDIEn1"));
    // The click updates controls while the run has its own hold. Had it cleared the counter
    // instead of giving back its own share, this would read 0 and the page would be free in the
    // middle of the run.
    EXPECT_EQ(page.m_busy.load(), 1) << "the run still holds the page";
    ASSERT_TRUE(host->Settle());
    EXPECT_EQ(page.m_busy.load(), 0);
    EXPECT_TRUE(ui->Find(L"btn_Mouse_More")->IsEnabled());
    // The first byte has one bit for each of the lower stages: stage 1 is 1 << 1, which is 0x02.
    EXPECT_EQ(mouse.Object(kCmdDpiStages, 0)[0] & 0x02, 0) << "stage 1 is off on the device";
}

TEST_F(PageEventsTest, ASingleColourInTheStaticModeReplacesThePreviousOne)
{
    Open();
    ASSERT_TRUE(ui->Click(L"opt_MouseTab_Light"));
    // In mode 0 a pick puts out the colour before it: after 3 and 5, only 5 is lit. Picking the
    // lit colour again leaves it lit. In mode 1 the picks add up, so 3 and 5 join colour 0.
    const struct { int mode; std::vector<int> picks; std::vector<int> on; std::vector<int> off; } cases[] = {
        {0, {3, 5}, {5}, {3, 0}},
        {0, {0}, {0}, {}},
        {1, {3, 5}, {3, 5, 0}, {}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(ui->SelectItem(L"btn_MouseLed_LedMode", c.mode));
        // The page remembers the slot of the single colour. It is set back to match the colours
        // written below, or the slot of the previous case would carry over.
        page.m_config.singleColourSlot = 0;
        for (int k = 0; k < 7; ++k)
            Block().colours[k].enabled = k == 0;
        TakeAsks();
        // The skin shows the options in the static mode only; a skin may
        // offer them in the other modes too.
        for (int k = 0; k < 7; ++k)
            ui->Find((L"opt_MouseLed_Single" + std::to_wstring(k)).c_str())->SetVisible(true);
        for (int k : c.picks)
            ASSERT_TRUE(ui->Click((L"opt_MouseLed_Single" + std::to_wstring(k)).c_str()));
        for (int k : c.on)
            EXPECT_EQ(Block().colours[k].enabled, 1) << c.mode << " colour " << k;
        for (int k : c.off)
            EXPECT_EQ(Block().colours[k].enabled, 0) << c.mode << " colour " << k;
        // Round brackets are meant here: they give one 9 for each pick, where braces would give a
        // list of two numbers. Picking the colour that is already lit asks as well.
        EXPECT_EQ(TakeAsks(), std::vector<int>(c.picks.size(), 9));
    }
}

// The static mode shows the colours without their switches: the lit colour
// is chosen with the option under it, and the page shows the lit one.
TEST_F(PageEventsTest, TheStaticModeOffersOneColourAtATime)
{
    Open();
    ASSERT_TRUE(ui->Click(L"opt_MouseTab_Light"));
    // Mode 1 comes first so that the loop ends in the static mode, which the rest of the test
    // relies on.
    const struct { int mode; bool options; } cases[] = {{1, false}, {0, true}};
    for (const auto& c : cases) {
        ASSERT_TRUE(ui->SelectItem(L"btn_MouseLed_LedMode", c.mode));
        for (int k = 0; k < 7; ++k) {
            EXPECT_EQ(ui->Find((L"opt_MouseLed_Single" + std::to_wstring(k)).c_str())->IsVisible(), c.options)
                << c.mode << " " << k;
            EXPECT_EQ(ui->Find((L"chk_MouseLed_ColEn" + std::to_wstring(k)).c_str())->IsVisible(), !c.options);
        }
    }
    for (int k = 0; k < 7; ++k)
        Block().colours[k].enabled = k == 3;
    // The record was changed directly, so the refresh has to work out the selected option from the
    // colour that is lit.
    page.RefreshLightingPage();
    EXPECT_TRUE(ui->Get<COptionUI>(L"opt_MouseLed_Single3")->IsSelected());
    TakeAsks();
    ASSERT_TRUE(ui->Click(L"opt_MouseLed_Single5"));
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ(Block().colours[k].enabled, k == 5 ? 1 : 0) << k;
    EXPECT_EQ(TakeAsks(), std::vector<int>{9});
}

TEST_F(PageEventsTest, SensorAndPowerOptionsAreKeptAndReachTheDevice)
{
    Open();
    ASSERT_TRUE(ui->Click(L"opt_MouseTab_Adv"));
    page.m_config.chip = 6;   // every sensor row is shown
    page.ShowSensorOptions();
    ui->Find(L"Edit_Sleep_Time")->SetVisible(true);   // a skin may offer the field
    const IniFile set(SetIniPath());
    // Each row follows one option along its whole way: the key in Set.ini, the message to the
    // window, then the device. Sleep time is kept in minutes and sent in seconds, so 7 becomes
    // 420, and the typed "9 min" is read as 9 and becomes 540.
    const struct {
        const char* what;
        std::function<bool()> act;
        const wchar_t* key;
        int value;
        UINT message;
        std::function<bool()> onDevice;
    } cases[] = {
        {"lift-off high", [&] { return ui->Click(L"LODHeight2"); }, L"LODHeight", 1, WM_LODHeightChanged,
         [&] { return mouse.LiftOffCode() != 0; }},
        {"angle snapping", [&] { return ui->Click(L"StraightLineCorrection"); }, L"StraightLineCorrectEn", 1,
         WM_SensorOptionsChanged, [&] { return (mouse.SensorFlags() & 1) != 0; }},
        {"ripple control", [&] { return ui->Click(L"RippleControlEn"); }, L"RippleCtrlEn", 1, WM_SensorOptionsChanged,
         [&] { return (mouse.SensorFlags() & 2) != 0; }},
        {"motion wake-up", [&] { return ui->Click(L"MoveWakeOption"); }, L"MoveWakeEn", 1, WM_MoveWakeChanged,
         [&] { return mouse.MiscValue(kMiscMotionWake) == 1; }},
        {"sleep slider", [&] { return ui->SetSliderValue(L"Slider_Sleep_Time", 7); }, L"SleepTime", 7,
         WM_SleepTimeChanged, [&] { return mouse.SleepSeconds() == 7 * 60; }},
        {"sleep typed", [&] { return ui->CommitText(L"Edit_Sleep_Time", L"9 min"); }, L"SleepTime", 9,
         WM_SleepTimeChanged, [&] { return mouse.SleepSeconds() == 9 * 60; }},
    };
    for (const auto& c : cases) {
        host->settingMessages.clear();
        ASSERT_TRUE(c.act()) << c.what;
        // The file is read before the window settles: the option is kept at once, while the device
        // is checked after the settling below.
        EXPECT_EQ(set.Number(L"Set", c.key), c.value) << c.what;
        EXPECT_EQ(host->settingMessages, std::vector<UINT>{c.message}) << c.what;
        ASSERT_TRUE(host->Settle()) << c.what;
        EXPECT_TRUE(c.onDevice()) << c.what;
    }
    // The typed 9 was the last case, so the record and the label beside the slider have to show it
    // too.
    EXPECT_EQ(page.m_config.power.SleepTime, 9);
    EXPECT_EQ(Text(*ui, L"Value_Sleep_Time"), L"9");
    host->settingMessages.clear();
    // A drag step differs from a release here: the file takes each value, but no message starts a
    // write to the device.
    ASSERT_TRUE(ui->SetSliderValue(L"Slider_Sleep_Time", 4, true));
    EXPECT_EQ(set.Number(L"Set", L"SleepTime"), 4) << "kept while dragging";
    EXPECT_TRUE(host->settingMessages.empty()) << "written to the device on release only";
}

// Another program holds res\Set.ini open: a settings change fails to be
// written at once (the window does not wait for the file) and says so once;
// the mouse gets the change all the same, and the kept values are written
// with the next change once the file is free.
TEST_F(PageEventsTest, SettingsWaitForSetIniHeldByAnotherProgram)
{
    Open();
    std::vector<std::wstring> notices;
    // Collects the notices in a list, so that no message box opens and the texts can be counted.
    page.m_helper.showNotice = [&](HWND, const CDuiString&, const CDuiString& text, const CDuiString&) {
        notices.push_back(text.GetData());
    };
    ASSERT_TRUE(ui->Click(L"opt_MouseTab_Adv"));
    const IniFile set(SetIniPath());
    // Both values must differ from what the test sets, or a file left alone could not be told from
    // a file that was written.
    ASSERT_EQ(set.Number(L"Set", L"MoveWakeEn"), 0);
    const int sleepBefore = set.Number(L"Set", L"SleepTime");
    ASSERT_NE(sleepBefore, 7);
    {
        // Holds the file until the end of this block. The change after the block finds it free
        // again.
        HeldFile held(SetIniPath());
        ASSERT_TRUE(held.Held());
        ASSERT_TRUE(ui->Click(L"MoveWakeOption"));
        ASSERT_TRUE(ui->SetSliderValue(L"Slider_Sleep_Time", 7));
        // Two changes failed to be written, yet there is one notice: the second failure in a row
        // stays silent.
        EXPECT_EQ(notices, std::vector<std::wstring>{page.m_helper.setSaveErrText.GetData()});
        EXPECT_EQ(set.Number(L"Set", L"MoveWakeEn"), 0);
        EXPECT_EQ(set.Number(L"Set", L"SleepTime"), sleepBefore);
        ASSERT_TRUE(host->Settle());
        EXPECT_EQ(mouse.MiscValue(kMiscMotionWake), 1);
        EXPECT_EQ(mouse.SleepSeconds(), 7 * 60);
    }
    notices.clear();
    // This changes the sleep time alone. The file must receive the newest value, 8, and not the 7
    // that had to wait.
    ASSERT_TRUE(ui->SetSliderValue(L"Slider_Sleep_Time", 8));
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(set.Number(L"Set", L"MoveWakeEn"), 1) << "the kept value went with the next change";
    EXPECT_EQ(set.Number(L"Set", L"SleepTime"), 8);
    EXPECT_TRUE(host->Settle());
}

TEST_F(PageEventsTest, TheSystemMouseSettingsStartByTheirFullPath)
{
    FakeShellEnv env;
    // Declared after the environment it refers to, so it is destroyed first and does not outlive
    // it.
    ShellEnvGuard guard(env);
    Open();
    ASSERT_TRUE(ui->Click(L"opt_MouseTab_Adv"));
    ASSERT_TRUE(ui->Click(L"btn_MouseAdv_Sysproperties"));
    ASSERT_EQ(env.starts.size(), 1u);
    wchar_t system[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);
    // The path is built from the system directory, so no search through other folders can decide
    // which program starts.
    EXPECT_EQ(env.starts[0].path, std::wstring(system) + L"\\rundll32.exe");
    EXPECT_EQ(env.starts[0].parameters, L"Shell32.dll,Control_RunDLL main.cpl @0,0");
    EXPECT_FALSE(env.starts[0].elevated);
}

TEST_F(PageEventsTest, TheApplyButtonSavesAndWrites)
{
    Open();
    Adv().firevalue = 77;
    // The group names the stages, while the changed value is the fire value. The button saves the
    // configuration all the same, so the file must hold 77.
    page.m_applyGroup = kGroupDpiStages;
    ASSERT_TRUE(ui->Click(L"btn_Mouse_Apply"));
    ASSERT_TRUE(host->Settle());
    EXPECT_EQ(host->bindingsChanged, 1);
    // A second configuration object reads the file from disk. The page's own record would hold 77
    // even if nothing had been saved.
    MouseConfig saved;
    ASSERT_TRUE(saved.LoadJson(DeviceFolder()));
    EXPECT_EQ(saved.adv[0].firevalue, 77);
}

TEST_F(PageEventsTest, LeavingAKeyKeepsTheSelectedKeyLit)
{
    Open();
    ASSERT_TRUE(ui->Click(L"btn_MouseKey_Click3"));
    // The messages go straight to the page, without a real pointer. The mark comes last because
    // the check after the loop looks at the state it leaves.
    for (const wchar_t* left : {L"btn_MouseKey_Click5", L"btn_MouseKey_Mark7"}) {
        TNotifyUI leave;
        leave.sType = L"mouseleave";
        leave.pSender = ui->Find(left);
        ASSERT_NE(leave.pSender, nullptr);
        page.Notify(leave);
        EXPECT_TRUE(Checked(*ui, L"btn_MouseKey_Click3")) << left;
        // The button and the mark of a key are lit as a pair, so both have to survive the pointer
        // leaving another key.
        EXPECT_TRUE(Checked(*ui, L"btn_MouseKey_Mark3")) << left;
        EXPECT_FALSE(Checked(*ui, L"btn_MouseKey_Click6")) << left;
    }
    // the pointer left a mark: its button stays lit while over it
    EXPECT_TRUE(Checked(*ui, L"btn_MouseKey_Click7"));
}
