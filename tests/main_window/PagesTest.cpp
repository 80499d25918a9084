// The main window with its two pages and the simulated mouse: the mouse page
// filled from the device, settings reaching the device, changes made with the
// device's own buttons, and changed macros on their way to the device.
#include "MainWindowFixture.h"

#include "base/IniFile.h"
#include "device/DeviceCommands.h"
#include "device/DeviceKeyEncoding.h"
#include "device/DeviceSettings.h"
#include "device/MacroStream.h"
#include "macro/MacroData.h"
#include "mouse/page/PageDecisions.h"
#include "shell/PopPush.h"

#include <thread>

namespace main_window_test {
namespace {

using Link = SimulatedMouse::Link;

constexpr int kKeyA = 4, kKeyB = 5;
constexpr int kPress = 1, kRelease = 2;
constexpr int kDpiButtonPosition = 7;   // K8: the DPI cycle button of the sample mouse
constexpr int kMacroButton = 4;         // "btn_MouseKey_Click4", key slot 4

class PagesTest : public MainWindowTest {
protected:
    CQENMainWnd& OpenWired()
    {
        mouse.Plug(Link::Wired, WiredDesc());
        mouse.SetStatus(0, 80, 0);
        Open();
        EXPECT_TRUE(Page().WaitForApplyIdle(20000));
        return *wnd;
    }
    MousePage& Page() { return wnd->m_mousePage; }
    MouseConfig& Config() { return wnd->m_mousePage.m_config; }
    bool Idle() { return Page().WaitForApplyIdle(20000); }
    // A macro group "Games" with the macro "Combo" (A and B pressed and
    // released), bound to the macro button of the current profile.
    void BindComboMacro()
    {
        MacroPage& macros = wnd->m_macroPage;
        MacroRecord macro;
        macro.guid = L"00000000-0000-0000-0000-00000000AB01";
        macro.name = L"Combo";
        macro.data.macRpt = 1;
        for (const auto& [code, state] :
             {std::pair{kKeyA, kPress}, {kKeyA, kRelease}, {kKeyB, kPress}, {kKeyB, kRelease}}) {
            macro.data.macVal[macro.data.num] = static_cast<uint8_t>(code);
            macro.data.macSta[macro.data.num] = static_cast<uint8_t>(state);
            macro.data.macDly[macro.data.num] = 30;
            ++macro.data.num;
        }
        macro.bindKeysInfo[L"MouseA"].push_back({L"MouseProfile1", L"Forward"});
        macro.bindKeys = 1;
        macros.m_store.m_groups = {MacroGroup(L"00000000-0000-0000-0000-00000000AB00", L"Games", {macro})};
        macros.m_store.RebuildMacroJson();
        macros.BuildGroupTree();
        KeyBinding& binding =
            Config().keyMaps[static_cast<size_t>(Page().m_curProfile)].at(MouseConfig::ButtonName(kMacroButton));
        binding.code = kFirstMacroCode;
        binding.grpGuid = macros.m_store.m_groups[0].guid;
        binding.macGuid = macro.guid;
    }
    // The steps of the macro in the mouse's macro slot of its button.
    int StepsOnTheMouse(int profile)
    {
        const std::vector<uint8_t> slot = mouse.MacroSlot(kMacroButton, profile);
        return DecodeMacroStream(slot.data(), slot.size()).num;
    }
    std::wstring Text(const std::wstring& name)
    {
        CControlUI* c = Control(name.c_str());
        return c ? c->GetText().str() : L"<missing>";
    }
};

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

// A changed bound macro goes to the mouse with its button as a keys-only run;
// the page's mark of unsent changes clears only when the run was taken.
TEST_F(PagesTest, ChangedBoundMacroGoesToTheMouse)
{
    OpenWired();
    MacroPage& macros = wnd->m_macroPage;
    BindComboMacro();
    const int p = Page().m_curProfile;
    // The last step is deleted on the page.
    macros.m_store.m_groups[0].macros[0].data.num = 3;
    macros.m_bindingsDirty = 1;

    // No device: the change stays marked and nothing is written.
    mouse.ClearLog();
    wnd->m_deviceOnline = 0;
    ::SendMessageW(hwnd, WM_MacroToDevice, 0, 0);
    EXPECT_EQ(macros.m_bindingsDirty, 1);
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(mouse.SetReports().empty());

    // With the device: sent as a keys-only run; the profile gets a new id.
    wnd->m_deviceOnline = 1;
    const uint16_t oldId = Config().profileSyncIds[p];
    ::SendMessageW(hwnd, WM_MacroToDevice, 0, 0);
    EXPECT_EQ(macros.m_bindingsDirty, 0);
    EXPECT_EQ(wnd->m_applyProgressMode, 1);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Page().m_keysOnly, 0);
    EXPECT_NE(Config().profileSyncIds[p], oldId);
    EXPECT_EQ(mouse.SyncId(p), Config().profileSyncIds[p]);
    EXPECT_EQ(mouse.KeyEncoding(0, kMacroButton, p)[2], kMacroButton);
    EXPECT_EQ(StepsOnTheMouse(p), 3);
}

// The same road as the user takes it on the macro tab: a step deleted from the
// bound macro marks it; a click on its marker sends it.
TEST_F(PagesTest, MacroTabSendsAnEditedBoundMacroFromItsMarker)
{
    OpenWired();
    MacroPage& macros = wnd->m_macroPage;
    BindComboMacro();
    const int p = Page().m_curProfile;
    ASSERT_TRUE(driver->Click(L"btn_Mac"));
    ASSERT_TRUE(Idle());
    CTreeNodeUI* node = macros.MacroNode(0, 0);
    ASSERT_NE(node, nullptr);
    macros.m_tree->SetItemExpand(true, node->GetParentNode());
    ASSERT_TRUE(driver->SelectItem(L"tre_Macro_GroupDisplay", macros.m_tree->GetItemIndex(node)));
    ASSERT_EQ(macros.m_curMacro, 0);
    macros.m_list->SelectItem(3, false, false);
    ASSERT_TRUE(driver->Click(L"btn_Macro_Delete"));
    CControlUI* marker = node->FindSubControl(L"ToSave");
    ASSERT_NE(marker, nullptr);
    EXPECT_TRUE(marker->IsVisible());
    EXPECT_EQ(macros.m_bindingsDirty, 1);

    wnd->m_pm.SendNotify(marker, L"click");
    EXPECT_FALSE(marker->IsVisible());
    EXPECT_EQ(macros.m_bindingsDirty, 0);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(StepsOnTheMouse(p), 3);
    EXPECT_EQ(mouse.SyncId(p), Config().profileSyncIds[p]);
}

// A repeat count typed on the macro tab, then a click on the mouse tab: the
// count of a macro on a button reaches the mouse and the same click opens the
// mouse tab; a macro on no button asks nothing of the mouse.
TEST_F(PagesTest, ARepeatCountThenTheMouseTabTakesOneClick)
{
    OpenWired();
    MacroPage& macros = wnd->m_macroPage;
    UserInput& user = harness.Input();
    auto tabShown = [this](const wchar_t* tab) {
        auto* option = dynamic_cast<COptionUI*>(Control(tab));
        return option && option->IsSelected();
    };
    for (const bool bound : {true, false}) {
        SCOPED_TRACE(bound ? "bound" : "unbound");
        BindComboMacro();
        const int p = Page().m_curProfile;
        if (!bound) {
            KeyBinding& binding = Config().keyMaps[static_cast<size_t>(p)].at(MouseConfig::ButtonName(kMacroButton));
            binding.code = binding.defaultCode;
            binding.grpGuid.clear();
            binding.macGuid.clear();
        }
        ASSERT_TRUE(user.Click(UserInput::At(wnd->m_pm, L"btn_Mac")));
        ASSERT_TRUE(Idle());
        CTreeNodeUI* node = macros.MacroNode(0, 0);
        ASSERT_NE(node, nullptr);
        macros.m_tree->SetItemExpand(true, node->GetParentNode());
        Settle();
        ASSERT_TRUE(user.Click(UserInput::At(node)));
        ASSERT_EQ(macros.m_curMacro, 0);
        ASSERT_TRUE(user.Click(UserInput::At(wnd->m_pm, L"Edit_Macro_Time")));
        ASSERT_TRUE(user.Type(L"7"));
        const std::wstring typed = Text(L"Edit_Macro_Time");
        const int count = _wtoi(typed.c_str());
        ASSERT_GT(count, 1) << "typed " << std::string(typed.begin(), typed.end());

        mouse.ClearLog();
        ASSERT_TRUE(user.Click(UserInput::At(wnd->m_pm, L"btn_Null")));
        EXPECT_TRUE(tabShown(L"btn_Null")) << "one click opens the mouse tab";
        EXPECT_TRUE(Visible(L"ver_mousepage"));
        ASSERT_TRUE(Idle());
        EXPECT_FALSE(Visible(L"tranWnd"));
        EXPECT_EQ(macros.m_store.m_groups[0].macros[0].data.macRpt, count);
        EXPECT_EQ(macros.m_bindingsDirty, 0);
        if (bound) {
            const std::vector<uint8_t> slot = mouse.MacroSlot(kMacroButton, p);
            EXPECT_EQ(DecodeMacroStream(slot.data(), slot.size()).macRpt, count) << "the count is on the mouse";
        } else {
            EXPECT_TRUE(mouse.SetReports().empty()) << "nothing to write";
        }
    }
}

// A keyboard key recorded in the assignment panel: the hook's message, the
// panel's answer and the apply request all pass the main window.
// The bindings panel names the profile and the bound button in the user's
// language (the macro file keeps its own names), and follows a language
// change.
TEST_F(PagesTest, BindingsPanelSpeaksTheLanguage)
{
    SetSetting(L"Set", L"Language", L"4");  // German
    OpenWired();
    MacroPage& macros = wnd->m_macroPage;
    BindComboMacro();
    ASSERT_TRUE(harness.Input().Click(UserInput::At(wnd->m_pm, L"btn_Mac")));
    ASSERT_TRUE(Idle());
    CTreeNodeUI* node = macros.MacroNode(0, 0);
    ASSERT_NE(node, nullptr);
    macros.m_tree->SetItemExpand(true, node->GetParentNode());
    Settle();
    ASSERT_TRUE(harness.Input().Click(UserInput::At(node)));
    ASSERT_EQ(macros.m_curMacro, 0);
    const std::vector<BindKeyEntry>& stored = macros.m_store.m_groups[0].macros[0].bindKeysInfo.begin()->second;
    ASSERT_EQ(stored.size(), 1u);
    ASSERT_EQ(stored[0].config, L"MouseProfile1");
    ASSERT_EQ(stored[0].keyName, L"Forward");
    EXPECT_EQ(Text(L"DeviceConfig"), L"Profil 1");
    EXPECT_EQ(Text(L"DeviceKey"), L"Vorw\u00e4rts");

    ::SendMessageW(hwnd, WM_ChangeLanguage, reinterpret_cast<WPARAM>(L"lan_en"), 0);
    EXPECT_EQ(Text(L"DeviceConfig"), L"Profile 1");
    EXPECT_EQ(Text(L"DeviceKey"), L"Forward");
    EXPECT_EQ(stored[0].config, L"MouseProfile1");  // the file's names stay
}

TEST_F(PagesTest, ARecordedKeyReachesTheMouse)
{
    CountedHooks hooks;
    OpenWired();
    const int p = Page().m_curProfile;
    ASSERT_TRUE(driver->Click(L"btn_MouseKey_Click3"));
    ASSERT_TRUE(driver->Click(L"opt_KBSet_Macro"));
    ASSERT_TRUE(driver->Select(L"SetRecordKey"));
    EXPECT_EQ(g_hooks, 1);
    ::SendMessageW(hwnd, WM_RecordKey, 0x1E, 0);  // A, as the hook sends it
    ASSERT_TRUE(driver->Click(L"BtnRecordConfirm"));
    EXPECT_EQ(g_hooks, 0);
    const KeyBinding& binding = Config().keyMaps[static_cast<size_t>(p)].at(L"btn_MouseKey_Click3");
    EXPECT_EQ(binding.code, 256 + kKeyA);
    ASSERT_TRUE(UITestDriver::PumpUntil([&] { return mouse.KeyEncoding(0, 3, p)[1] == kKeyA; }));
    EXPECT_TRUE(Idle());
    EXPECT_EQ(mouse.KeyEncoding(0, 3, p)[0], kKeyClassKeyboard);
    EXPECT_EQ(Text(L"btn_MouseKey_Click3"), binding.text);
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
