// The mouse page in a window: the device load, the assignment panel's
// bindings and counters, the key recorder's hook and the last left click.
#include "PageWindowFixture.h"

#include "base/IniFile.h"
#include "base/WindowMessages.h"
#include "mouse/page/PopTipWnd.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// A missing control yields a marker text, so the comparison fails with a readable message instead
// of a null access.
std::wstring Text(UITestDriver& ui, const wchar_t* name)
{
    CControlUI* c = ui.Find(name);
    return c ? std::wstring(c->GetText().GetData()) : L"<missing>";
}

} // namespace

TEST_F(PageWindowTest, TheLoadedDeviceIsShown)
{
    OpenPage();
    const MouseConfig& c = page.m_config;
    EXPECT_EQ(Text(*ui, L"btn_MouseKey_Click0"), c.keyMaps[0].at(L"btn_MouseKey_Click0").text);
    EXPECT_TRUE(ui->Find(L"btn_MouseKey_Click9")->IsVisible());
    const int p = page.m_curProfile;
    // The eight slots store gear indices, and GearText turns them into the caption for this model.
    // Slots from UI_DPI_GEAR_NUM on must be off: with a count of 6 these would be slots 6 and 7.
    for (int i = 0; i < 8; ++i) {
        const std::wstring name = L"chk_MouseAdv_SelDPI" + std::to_wstring(i);
        EXPECT_EQ(Text(*ui, name.c_str()), GearText(c.feature, c.adv[p].slots[i].gearIndex)) << i;
        if (i >= c.feature.UI_DPI_GEAR_NUM) {
            EXPECT_EQ(c.adv[p].slots[i].enabled, 0) << "slot " << i << " is beyond the model";
        }
    }
    auto* slider = ui->Get<CSliderUI>(L"btn_MouseAdv_DpiSlider");
    ASSERT_NE(slider, nullptr);
    // The slider runs over gear indices, not DPI values, so its maximum is DPI_GEAR_NUM itself;
    // the label beside it shows the same index through GearText.
    EXPECT_EQ(slider->GetMaxValue(), c.feature.DPI_GEAR_NUM);
    EXPECT_EQ(Text(*ui, L"lab_MouseAdv_DpiSliderMax"), L"/ " + GearText(c.feature, c.feature.DPI_GEAR_NUM));
    auto* modes = ui->Get<CComboUI>(L"btn_MouseLed_LedMode");
    ASSERT_NE(modes, nullptr);
    EXPECT_EQ(modes->GetCurSel(), c.led[p][0].curselmode);
    EXPECT_FALSE(ui->Find(L"LedMode_Item8")->IsVisible()) << "a mode the model does not offer";
    // Once OpenPage has settled, no work may still be counted as under way.
    EXPECT_EQ(page.m_busy.load(), 0);
}

TEST_F(PageWindowTest, SensorOptionsFollowTheChip)
{
    OpenPage();
    ASSERT_TRUE(ui->Click(L"opt_MouseTab_Adv"));
    // The order of the rows matters. Chip 5 changes nothing, so its expected values are those left
    // by chip 8 just before it; placed after chip 7 it would still show the LOD row.
    const struct { int chip; bool straight, ripple, lod, smooth; const wchar_t* lod1; } cases[] = {
        {0, false, false, false, false, nullptr}, {9, false, false, false, true, nullptr},
        {3, true, false, false, false, nullptr},  {4, true, true, true, false, nullptr},
        {6, true, true, true, false, L"1mm"},     {7, true, true, true, false, L"2mm"},
        {8, true, true, false, false, nullptr},   {5, true, true, false, false, nullptr},  // 5 keeps chip 8's
    };
    for (const auto& tc : cases) {
        // The chip is set in the loaded configuration and the options are refreshed by hand, so no
        // device has to be simulated for each row.
        page.m_config.chip = tc.chip;
        page.ShowSensorOptions();
        EXPECT_EQ(ui->Find(L"StraightLine_Ver")->IsVisible(), tc.straight) << tc.chip;
        EXPECT_EQ(ui->Find(L"RippleCtrl_Ver")->IsVisible(), tc.ripple) << tc.chip;
        EXPECT_EQ(ui->Find(L"LODHeight_Ver")->IsVisible(), tc.lod) << tc.chip;
        EXPECT_EQ(ui->Find(L"SmoothLineVer")->IsVisible(), tc.smooth) << tc.chip;
        // Only chips 6 and 7 name a text here: the first height reads 1mm on one and 2mm on the
        // other. A null skips the check.
        if (tc.lod1) {
            EXPECT_EQ(Text(*ui, L"LODHeight1"), tc.lod1);
        }
    }
}

TEST_F(PageWindowTest, ChoosingAFunctionWritesItToTheDevice)
{
    OpenPage();
    ASSERT_TRUE(ui->Click(L"btn_MouseKey_Click3"));
    EXPECT_TRUE(ui->Find(L"ver_mousekeysel")->IsVisible());
    EXPECT_EQ(page.m_selectedKey, 3);
    // K_MAP counts from one and KeyEncoding from zero, hence the minus one. The encoding is taken
    // before the choice, so that the later comparison shows the write arrived.
    const auto before = mouse.KeyEncoding(0, page.m_config.K_MAP[3] - 1);
    ASSERT_TRUE(ui->Click(L"opt_MouseKey_Media"));
    // The number in an item's name is the function code it binds, here 36.
    ASSERT_TRUE(ui->Click(L"ItemValue36_Mute"));
    // The binding reaches the device in an apply run, so the device and the saved file are looked
    // at only after settling.
    ASSERT_TRUE(host->Settle());
    EXPECT_EQ(Binding(3).code, 36);
    EXPECT_EQ(Binding(3).text, page.m_config.GetFunctionText(36));
    EXPECT_EQ(Text(*ui, L"btn_MouseKey_Click3"), Binding(3).text);
    EXPECT_NE(mouse.KeyEncoding(0, page.m_config.K_MAP[3] - 1), before) << "the button reached the device";
    MouseConfig saved;
    // A second configuration read from the folder shows that the choice was saved and not just
    // kept in memory.
    ASSERT_TRUE(saved.LoadJson(DeviceFolder()));
    EXPECT_EQ(saved.keyMaps[0].at(L"btn_MouseKey_Click3").code, 36);
}

TEST_F(PageWindowTest, ThePanelOpensOnTheBindingsTabAndItem)
{
    FillMacroStore();
    OpenPage();
    // The fields are default code, current code, text, macro id and group id. Code 120 is a macro
    // of the user's, which the panel looks up by the two ids and not by the text.
    Binding(4) = {5, 10, L"Rate", L"", L""};
    Binding(5) = {11, 120, L"M:Macro 2.2", store.m_groups[1].macros[1].guid, store.m_groups[1].guid};
    Binding(6) = {12, 120, L"M:gone", L"NO-SUCH-MACRO", L"NO-SUCH-GROUP"};
    // The index of the selected tab: 0 is the mouse functions, 2 the macros.
    auto tab = [&] { return GetSelectedOptionIndex(host->m_pm, L"PopMouseKey"); };

    ASSERT_TRUE(ui->Click(L"btn_MouseKey_Click4"));
    EXPECT_EQ(tab(), 0);
    auto* mouseList = ui->Get<CListUI>(L"list_MouseKey_Mouse");
    ASSERT_GE(mouseList->GetCurSel(), 0);
    // The list position is not the function code, so the selected row is recognised by its name,
    // which carries the 10.
    EXPECT_EQ(mouseList->GetItemAt(mouseList->GetCurSel())->GetName(), CDuiString(L"ItemValue10_ReportRate"));

    ASSERT_TRUE(ui->Click(L"btn_MouseKey_Click5"));
    EXPECT_EQ(tab(), 2);
    EXPECT_EQ(Text(*ui, L"btn_MouseKey_MacroGroupVal"), L"Group 2");
    EXPECT_EQ(Text(*ui, L"btn_MouseKey_MacroVal"), L"Macro 2.2");
    EXPECT_EQ(ui->Get<CListUI>(L"macrogrp_list_layout")->GetCurSel(), 1);
    EXPECT_EQ(ui->Get<CListUI>(L"macro_list_layout")->GetCurSel(), 1);

    ASSERT_TRUE(ui->Click(L"btn_MouseKey_Click6"));   // a macro that is gone
    EXPECT_EQ(tab(), 2);
    // Button 5 has just left group 1 and macro 1 selected. For ids that are not in the store both
    // indices must fall back to -1 and the selection must go, or the panel would show the macro of
    // the previous button.
    EXPECT_EQ(page.m_keyPopup.m_openGroup, -1);
    EXPECT_EQ(page.m_keyPopup.m_openMacro, -1);
    EXPECT_EQ(ui->Get<CListUI>(L"macrogrp_list_layout")->GetCurSel(), -1);
    EXPECT_EQ(Text(*ui, L"btn_MouseKey_MacroVal"), L"");
}

TEST_F(PageWindowTest, MacroChoicesMoveTheUseCounters)
{
    FillMacroStore();
    OpenPage();
    MacroRecord& a = store.m_groups[0].macros[0];
    MacroRecord& b = store.m_groups[1].macros[1];
    // The binding is written past the page, which therefore did not count it; the counter is set
    // by hand to match.
    a.bindKeys = 1;
    Binding(4) = {5, 120, L"M:" + a.name, a.guid, store.m_groups[0].guid};
    ASSERT_TRUE(ui->Click(L"btn_MouseKey_Click4"));

    // the same macro again: nothing moves
    ASSERT_TRUE(ui->Click(L"btn_MouseKey_MacroVal"));
    // Choosing the macro that is already bound must neither add a use nor take one away, so the
    // count stays 1.
    ASSERT_TRUE(ui->SelectItem(L"macro_list_layout", 0));
    ASSERT_TRUE(ui->Click(L"mac_list_items"));
    EXPECT_EQ(a.bindKeys, 1);

    // another macro: one count moves
    ASSERT_TRUE(ui->Click(L"btn_MouseKey_MacroGroupVal"));
    // The group is chosen first because it decides which macros the second list offers; row 1 is
    // then "Macro 2.2".
    ASSERT_TRUE(ui->SelectItem(L"macrogrp_list_layout", 1));
    ASSERT_TRUE(ui->Click(L"btn_MouseKey_MacroVal"));
    ASSERT_TRUE(ui->SelectItem(L"macro_list_layout", 1));
    auto* macros = ui->Get<CListUI>(L"macro_list_layout");
    // The click is built by hand with the second row as its sender, whereas the step above reached
    // its row by control name.
    TNotifyUI click;
    click.sType = L"itemclick";
    click.pSender = macros->GetItemAt(1);
    page.Notify(click);
    // One use moves from one macro to the other: 1 and 0 become 0 and 1. The code is 120 before
    // and after, so only the ids tell the two bindings apart.
    EXPECT_EQ(a.bindKeys, 0);
    EXPECT_EQ(b.bindKeys, 1);
    EXPECT_EQ(Binding(4).code, 120);
    EXPECT_EQ(Binding(4).macGuid, b.guid);
    EXPECT_EQ(Binding(4).text, L"M:Macro 2.2");

    // a mouse function: off the macro
    ASSERT_TRUE(ui->Click(L"opt_MouseKey_Mouse"));
    ASSERT_TRUE(ui->Click(L"ItemValue4_Back"));
    // Leaving macros altogether takes the use away without giving it to another, and both ids are
    // emptied so that the binding no longer names a macro.
    EXPECT_EQ(b.bindKeys, 0);
    EXPECT_EQ(Binding(4).code, 4);
    EXPECT_TRUE(Binding(4).macGuid.empty() && Binding(4).grpGuid.empty());
}

TEST_F(PageWindowTest, TheLastLeftClickStays)
{
    OpenPage();
    // Any other left click (code 1) becomes code 4, so that button 0 holds the only one among the
    // twenty.
    for (int n = 1; n < 20; ++n)
        if (Binding(n).code == 1)
            Binding(n).code = 4;
    Binding(0).code = 1;
    ASSERT_TRUE(ui->Click(L"btn_MouseKey_Click0"));
    ASSERT_TRUE(ui->Click(L"ItemValue3_RightClick"));
    EXPECT_EQ(Binding(0).code, 1);
    // The refusal must also undo the selection in the panel: the tab stays at 0 and the list
    // returns to row 0, in line with the binding that was kept.
    EXPECT_EQ(GetSelectedOptionIndex(host->m_pm, L"PopMouseKey"), 0);
    EXPECT_EQ(ui->Get<CListUI>(L"list_MouseKey_Mouse")->GetCurSel(), 0) << "back on Left Click";
    ASSERT_EQ(boxes.size(), 1u) << "the notice is shown once";
    EXPECT_EQ(boxes[0].message, L"One left click must stay");

    // a recorded key cannot take it either
    TNotifyUI key;
    // The key is handed to the page directly, without starting the recorder, so no hook is
    // involved. The confirm click then tries to bind it.
    key.sType = L"WM_RecordKey";
    key.wParam = 0x1E;   // A
    page.Notify(key);
    TNotifyUI confirm;
    confirm.sType = L"click";
    confirm.pSender = ui->Find(L"BtnRecordConfirm");
    page.Notify(confirm);
    EXPECT_EQ(Binding(0).code, 1);
    // The fixture keeps adding to the same list, so the second refusal brings it to 2.
    EXPECT_EQ(boxes.size(), 2u);
}

TEST_F(PageWindowTest, ARecordedKeyBecomesTheBinding)
{
    FillMacroStore();
    OpenPage();
    MacroRecord& a = store.m_groups[0].macros[1];
    // Starting from a counted macro lets the test see that a recorded key releases it as well.
    a.bindKeys = 1;
    Binding(2) = {2, 120, L"M:" + a.name, a.guid, store.m_groups[0].guid};
    ASSERT_TRUE(ui->Click(L"btn_MouseKey_Click2"));
    ASSERT_TRUE(ui->Select(L"SetRecordKey"));
    EXPECT_TRUE(page.m_keyPopup.Recording());
    // SendMessage returns only after the host has passed the key on to the page, so the field can
    // be read straight away. Recording goes on until the confirm button.
    SendMessageW(host->GetHWND(), WM_RecordKey, 0x1E, 0);   // A, as the hook sends it
    EXPECT_EQ(Text(*ui, L"SetRecordKey"), page.m_keyPopup.m_recordedKeyName.GetData());
    ASSERT_TRUE(ui->Click(L"BtnRecordConfirm"));
    EXPECT_FALSE(page.m_keyPopup.Recording());
    ASSERT_TRUE(host->Settle());
    // A keyboard key is stored as 256 plus its HID usage. Scan code 0x1E is the A key, whose usage
    // is 4, which gives 260.
    EXPECT_EQ(Binding(2).code, 256 + 4);
    EXPECT_EQ(Binding(2).text, page.m_keyPopup.m_recordedKeyName.GetData());
    EXPECT_TRUE(Binding(2).macGuid.empty() && Binding(2).grpGuid.empty());
    EXPECT_EQ(a.bindKeys, 0);

    // reopened, the panel shows the key
    ASSERT_TRUE(ui->Click(L"btn_MouseKey_Click2"));
    // Recorded keys share tab 2 with the macros. The panel gets the usage back from the stored
    // code: 260 - 256 = 4.
    EXPECT_EQ(GetSelectedOptionIndex(host->m_pm, L"PopMouseKey"), 2);
    EXPECT_EQ(page.m_keyPopup.m_recordedUsage, 4);
}

// The key recorder's field holds its prompt and a recorded key's name whole.
TEST_F(PageWindowTest, TheKeyRecorderFieldFitsItsText)
{
    OpenPage();
    ShowWindow(host->GetHWND(), SW_SHOWNOACTIVATE);  // laid out as shown
    ASSERT_TRUE(ui->Click(L"btn_MouseKey_Click2"));
    ASSERT_TRUE(ui->Click(L"opt_KBSet_Macro"));
    ASSERT_TRUE(host->Settle());
    UpdateWindow(host->GetHWND());
    auto* field = ui->Get<COptionUI>(L"SetRecordKey");
    ASSERT_TRUE(field && field->IsVisible());
    // The prompt is taken before any recording, because a recorded key's name replaces it in the
    // field.
    const CDuiString prompt = field->GetText();
    HDC dc = GetDC(host->GetHWND());
    for (const wchar_t* text : {prompt.GetData(), L"Right Shift", L"Num Enter"}) {
        const SIZE size = CRenderEngine::GetTextSize(dc, &host->m_pm, text, field->GetFont(), DT_SINGLELINE);
        // Each text is measured in the field's own font and needs 8 pixels to spare: one of 70
        // pixels asks for a field at least 78 wide.
        EXPECT_GE(field->GetPos().right - field->GetPos().left, size.cx + 8) << UiWideToUtf8(text);
    }
    ReleaseDC(host->GetHWND(), dc);
}

TEST_F(PageWindowTest, TheKeyHookIsGoneAfterEveryWayOut)
{
    OpenPage();
    // Each entry leaves the recorder by another route. The loop opens the panel and starts
    // recording afresh for each, so no route relies on the one before.
    const struct { const char* way; std::function<void()> leave; } ways[] = {
        {"confirm", [&] { ui->Click(L"BtnRecordConfirm"); }},
        {"unchecked", [&] { ui->Select(L"SetRecordKey", false); }},
        {"another tab", [&] { ui->Click(L"opt_MouseKey_Media"); }},
        {"reopened", [&] { ui->Click(L"btn_MouseKey_Click1"); }},
        {"page left", [&] { page.StopKeyRecording(); }},
    };
    for (const auto& w : ways) {
        ASSERT_TRUE(ui->Click(L"btn_MouseKey_Click1")) << w.way;
        ASSERT_TRUE(ui->Click(L"opt_KBSet_Macro")) << w.way;
        ASSERT_TRUE(ui->Select(L"SetRecordKey")) << w.way;
        ASSERT_TRUE(page.m_keyPopup.Recording()) << w.way;
        // The count comes from the fake hook functions. It is checked beside Recording(), since
        // the recorder could report itself stopped while its hook stayed installed.
        EXPECT_EQ(HooksInstalled(), 1) << w.way;
        w.leave();
        EXPECT_FALSE(page.m_keyPopup.Recording()) << w.way;
        EXPECT_EQ(HooksInstalled(), 0) << w.way;
        // The option must be unselected too, so that the panel does not show a recording that has
        // ended.
        EXPECT_FALSE(ui->Get<COptionUI>(L"SetRecordKey")->IsSelected()) << w.way;
    }
}

TEST(RecordKeyHook, ExtendedKeysAndTheSystemKeyException)
{
    // An extended key is reported as 0xE000 plus the low byte of its scan code: 0x38 gives 0xE038,
    // and 0x21D on key up gives 0xE01D. The exception is 0x21D with WM_SYSKEYDOWN, which is passed
    // through whole.
    const struct { DWORD scan; DWORD flags; WPARAM message; uint32_t reported; } cases[] = {
        {0x1E, 0, WM_KEYDOWN, 0x1E},
        {0x38, LLKHF_EXTENDED, WM_SYSKEYDOWN, 0xE038},    // right Alt
        {0x21D, LLKHF_EXTENDED, WM_SYSKEYDOWN, 0x21D},    // kept as it is
        {0x21D, LLKHF_EXTENDED, WM_KEYUP, 0xE01D},
        {0x4B, LLKHF_EXTENDED, WM_KEYUP, 0xE04B},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RecordedScanCode(c.scan, c.flags, c.message), c.reported) << std::hex << c.scan;
}

TEST_F(PageWindowTest, TheTipWindowIsMadeHiddenAtStartAndHidesOnAMouseMoveOrAButtonClick)
{
    OpenPage();
    CPopTipWnd* made = page.m_tipWnd;
    ASSERT_NE(made, nullptr) << "the page's start makes it";
    ASSERT_TRUE(ui->Click(L"btn_MouseKey_Click3"));
    // A click on a button must reuse the window made at the start and not create another.
    EXPECT_EQ(page.m_tipWnd, made);
    HWND tip = made->GetHWND();
    EXPECT_EQ(GetWindow(tip, GW_OWNER), host->GetHWND());
    RECT rect{};
    GetWindowRect(tip, &rect);
    // As vectors, the four edges are compared at once and all printed on a failure.
    EXPECT_EQ(std::vector<LONG>({rect.left, rect.top, rect.right, rect.bottom}), std::vector<LONG>({0, 0, 800, 572}));
    EXPECT_FALSE(IsWindowVisible(tip));

    ShowWindow(tip, SW_SHOWNOACTIVATE);
    // A mouse press and a key sent to the tip itself leave it visible; only the move that follows
    // hides it.
    SendMessageW(tip, WM_LBUTTONDOWN, 0, 0);
    SendMessageW(tip, WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_TRUE(IsWindowVisible(tip));
    SendMessageW(tip, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_FALSE(IsWindowVisible(tip));

    // The move has already hidden the tip, so it is shown again before the second way of hiding it
    // is tried.
    ShowWindow(tip, SW_SHOWNOACTIVATE);
    ASSERT_TRUE(ui->Click(L"btn_MouseKey_Click2"));
    EXPECT_FALSE(IsWindowVisible(tip));
}

TEST_F(PageWindowTest, AMissingLayoutWarnsOnceAndAFirstLoadGetsSyncIds)
{
    // The file is taken out of the scratch copy before the page starts, because the layouts are
    // applied while it opens.
    fs::remove(fs::path(DeviceFolder()) / "Position" / "mouseadv.json");
    const std::wstring ini = DeviceFolder() + L"/Config/DeviceFeature.ini";
    // All four sync ids are set to 0, which the load treats as not yet given: it must make up new
    // ones and write them to the same file.
    for (int n = 0; n < 4; ++n)
        WritePrivateProfileStringW(L"RANDOM", (L"Profile" + std::to_wstring(n)).c_str(), L"0", ini.c_str());
    OpenPage();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message, L"Layout missing");
    EXPECT_EQ(boxes[0].title, L"Tip");
    for (int n = 0; n < 4; ++n) {
        EXPECT_NE(page.m_config.profileSyncIds[n], 0) << n;
        // The ids in memory must equal those on disk, or the next start would load different ones.
        EXPECT_EQ(IniFile(ini).Number(L"RANDOM", L"Profile" + std::to_wstring(n)), page.m_config.profileSyncIds[n]);
    }
    EXPECT_TRUE(ui->Find(L"ver_mousehid")->IsVisible()) << "OnlyOnePageVersion is 0";
    // No button has been clicked, so the assignment panel is still closed.
    EXPECT_FALSE(ui->Find(L"ver_mousekeysel")->IsVisible());
}

// Buttons 2 and 10 (1 and 9 here) share one macro slot on the mouse. A macro
// (built-in or the user's) chosen for one while the other runs a macro is
// refused with a notice; a
// configuration that already holds both shows the button the mouse switches
// off as switched off.
TEST_F(PageWindowTest, AMacroTheMouseCannotHoldIsRefusedAndShown)
{
    FillMacroStore();
    // The fixture's texts lack this entry, so the test adds it to recognise the notice by its
    // message.
    page.m_langTexts.push_back({L"SharedMacroSlot", L"One macro slot for two buttons"});
    OpenPage();
    const std::wstring group = store.m_groups[0].guid;
    const MacroRecord& macro = store.m_groups[0].macros[0];
    // This changes the configuration only. The captions follow after RefreshKeyTexts, and the
    // simulated mouse is not written.
    Binding(9) = {Binding(9).defaultCode, 120, L"M:" + macro.name, macro.guid, group};
    page.RefreshKeyTexts();
    const KeyBinding before = Binding(1);
    const auto deviceBefore = mouse.KeyEncoding(0, 1);

    ASSERT_TRUE(ui->Click(L"btn_MouseKey_Click1"));
    ASSERT_TRUE(ui->Click(L"opt_MouseKey_ShortCut"));
    // The item's code is 108, not 120, so a check for the user's macros alone would let it
    // through.
    ASSERT_TRUE(ui->Click(L"ItemValue108_Save"));   // a built-in macro: it takes the slot too
    ASSERT_TRUE(host->Settle());

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message, L"One macro slot for two buttons");
    // The whole binding is compared, so a changed text or id would be noticed along with a changed
    // code.
    EXPECT_EQ(Binding(1), before) << "the binding stays";
    EXPECT_EQ(mouse.KeyEncoding(0, 1), deviceBefore);
    EXPECT_EQ(Text(*ui, L"btn_MouseKey_Click9"), L"M:" + macro.name);

    // Both already bound (an imported file): button 9 shows what the mouse does.
    Binding(1) = {Binding(1).defaultCode, 120, L"M:" + macro.name, macro.guid, group};
    page.RefreshKeyTexts();
    // The expected caption comes from a binding with code 0, put through the same
    // ShownBindingText. Button 1 keeps its macro's name, so of the two it is button 9 that is
    // shown as off.
    const KeyBinding off = {Binding(9).defaultCode, 0, page.m_config.GetFunctionText(0), L"", L""};
    EXPECT_EQ(Text(*ui, L"btn_MouseKey_Click9"), ShownBindingText(off, page.m_langTexts));
    EXPECT_EQ(Text(*ui, L"btn_MouseKey_Click1"), L"M:" + macro.name);
}
