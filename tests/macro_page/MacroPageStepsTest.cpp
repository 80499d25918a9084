// The step list of the macro page: rows, repeat count, inserting, editing
// and deleting steps, and recording.
#include "MacroPageFixture.h"

#include "macro/MacroData.h"
#include "macro/MacroRecording.h"
#include "macro/page/PopMacroSetWnd.h"
#include "macro/page/StepEditRules.h"

#include "base/KeyCodeTables.h"

namespace {

// Steps store keys as HID usages: 4 is A and 5 is B. The recording tests pass the scan codes of
// the same two keys, 0x1E and 0x30.
constexpr int kKeyA = 4;
constexpr int kKeyB = 5;

TEST_F(MacroPageTest, RowsShowKindKeyStateAndDelay)
{
    // One step of each kind: a key, a mouse button, a move and a bare delay. For keys and buttons
    // the second number is 1 for down and 2 for up, which the option pictures below confirm.
    UseGroups({Group(L"G", {Macro(L"m", {{kKeyA, 1}, {241, 2}, {kStepMove, 4}, {0, 0}})})});
    SelectMacro(0, 0);
    ASSERT_EQ(Rows(), 4);
    EXPECT_EQ(RowText(0, L"key"), ScanCodeKeyName(HidUsageToScanCode(kKeyA)));
    EXPECT_EQ(RowText(1, L"key"), L"Left Click");
    EXPECT_EQ(RowText(0, L"delay"), L"20 ms");
    // A row shows its kind and state as pictures, so the test looks for the file name inside the
    // image string. The row is used without a check because the count of 4 was asserted before.
    auto image = [this](int row, LPCTSTR part) {
        auto* container = dynamic_cast<CContainerUI*>(page.m_list->GetItemAt(row));
        return std::wstring(container->FindSubControl(part)->GetBkImage());
    };
    EXPECT_NE(image(0, L"type").find(L"KB2.png"), std::wstring::npos);
    EXPECT_NE(image(1, L"type").find(L"mouse.png"), std::wstring::npos);
    EXPECT_NE(image(2, L"type").find(L"move.png"), std::wstring::npos);
    EXPECT_EQ(image(3, L"type"), image(2, L"type"));  // a delay-only step takes the kind above
    EXPECT_NE(image(0, L"option").find(L"KeyDown.png"), std::wstring::npos);
    EXPECT_NE(image(1, L"option").find(L"KeyUp.png"), std::wstring::npos);
    EXPECT_NE(image(2, L"option").find(L"1.png"), std::wstring::npos);
    EXPECT_EQ(page.m_steps.size(), 4u);
}

TEST_F(MacroPageTest, RepeatCountIsNormalisedAndStored)
{
    UseGroups({Group(L"G", {Macro(L"m")})});
    SelectMacro(0, 0);
    // The count is kept within 1 to 65535, and text that gives no usable number becomes 1. The
    // order matters for the last case: "007" has just stored 7, so the 1 after "-5" is a real
    // reset and not a value left over.
    struct Case { const wchar_t* typed; const wchar_t* shown; int stored; } cases[] = {
        {L"0", L"1", 1}, {L"", L"1", 1}, {L"abc", L"1", 1}, {L"70000", L"65535", 65535}, {L"007", L"7", 7},
        {L"-5", L"1", 1},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(ui().CommitText(L"Edit_Macro_Time", c.typed));
        EXPECT_EQ(Text(L"Edit_Macro_Time"), c.shown) << c.typed;
        EXPECT_EQ(page.m_store.m_groups[0].macros[0].data.macRpt, c.stored) << c.typed;
    }
    ASSERT_TRUE(ui().TypeText(L"Edit_Macro_Time", L"12"));
    ASSERT_TRUE(ui().PressReturn(L"Edit_Macro_Time"));
    EXPECT_EQ(page.m_store.m_groups[0].macros[0].data.macRpt, 12);
    // Return stores the count and moves the focus on to this button, which is why a click from it
    // must do no harm (see TheHiddenFocusButtonLeavesTheRowsAlone).
    EXPECT_TRUE(page.m_pm->FindControl(L"btn_Macro_Temp")->IsFocused());

    Click(L"opt_Macro_CycleUntilClick");
    // The low two bits of rptType hold the kind of loop; the mask keeps other bits out of the
    // comparison.
    EXPECT_EQ(page.m_store.m_groups[0].macros[0].data.rptType & 3, kLoopUntilClick);
    EXPECT_FALSE(page.m_pm->FindControl(L"Edit_Macro_Time")->IsEnabled());
}

TEST_F(MacroPageTest, InsertWithoutASelectedRowPutsTheStepFirst)
{
    UseGroups({Group(L"G", {Macro(L"m", {{kKeyA, 1}, {kKeyA, 2}})})});
    SelectMacro(0, 0);
    ASSERT_EQ(page.m_list->GetCurSel(), -1);
    // 1 inserts after the selected row and 0 before it. The value goes to the editor as its mode
    // and comes back as the first argument of OnStepEdited. With no row selected, even 1 puts the
    // step at index 0.
    page.m_insertPos = 1;
    MenuClick(L"menu_Macro_InsertMouse");
    ASSERT_EQ(editorRequests.size(), 1u);
    EXPECT_EQ(editorRequests[0].first.code, 241);
    EXPECT_EQ(editorRequests[0].first.delay, 10);
    EXPECT_EQ(editorRequests[0].second, 1);
    page.OnStepEdited(1, {242, L"Middle Click", 1, 30});
    // Taken once and read again after later edits, so those edits must change this macro in place
    // and not replace it in the list.
    const MacroData& data = page.m_store.m_groups[0].macros[0].data;
    ASSERT_EQ(data.num, 3);
    EXPECT_EQ(data.macVal[0], 242);
    EXPECT_EQ(data.macDly[0], 30u);
    EXPECT_EQ(page.m_list->GetCurSel(), 0);
    EXPECT_EQ(RowText(0, L"key"), L"Middle Click");

    // After the selected row, then before it.
    page.m_list->SelectItem(2, false, false);
    // Three steps with row 2 selected: the new one lands at index 3 and becomes the selected row.
    page.OnStepEdited(1, {kKeyB, L"B", 1, 10});
    EXPECT_EQ(data.macVal[3], kKeyB);
    EXPECT_EQ(page.m_list->GetCurSel(), 3);
    // Before row 3, so the new step takes index 3 and the earlier one moves to 4. Both have the
    // same key, and it is the state 2 that shows which of them is in front.
    page.OnStepEdited(0, {kKeyB, L"B", 2, 10});
    EXPECT_EQ(data.macVal[3], kKeyB);
    EXPECT_EQ(data.macSta[3], 2);
    EXPECT_EQ(data.num, 5);
    EXPECT_EQ(page.m_list->GetCurSel(), 3);
}

TEST_F(MacroPageTest, InsertNeedsAMacroAndRoom)
{
    UseGroups({Group(L"G", {Macro(L"m")})});
    // Row 0 is the group itself, so the page has a current group but no macro to insert into.
    SelectRow(0);
    Click(L"btn_Macro_InsertKey");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message, L"Select a macro first.");
}

TEST_F(MacroPageTest, DeletingStepsSelectsTheNextRowOrTheOneAbove)
{
    UseGroups({Group(L"G", {Macro(L"m", {{kKeyA, 1}, {kKeyB, 1}, {kKeyB, 2}})})});
    SelectMacro(0, 0);
    Click(L"btn_Macro_Delete");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message, L"Select a step first.");

    const MacroData& data = page.m_store.m_groups[0].macros[0].data;
    // Three steps are taken away one by one. Deleting row 2 leaves rows 0 and 1 and selects 1;
    // deleting row 0 moves the B step up to 0 and selects it; the last click relies on that
    // selection and empties the list.
    page.m_list->SelectItem(2, false, false);  // the last row: the one above follows
    Click(L"btn_Macro_Delete");
    EXPECT_EQ(data.num, 2);
    EXPECT_EQ(page.m_list->GetCurSel(), 1);
    page.m_list->SelectItem(0, false, false);  // the first: the next moves into its place
    Click(L"btn_Macro_Delete");
    EXPECT_EQ(data.num, 1);
    EXPECT_EQ(data.macVal[0], kKeyB);
    EXPECT_EQ(page.m_list->GetCurSel(), 0);
    Click(L"btn_Macro_Delete");
    EXPECT_EQ(data.num, 0);
    EXPECT_EQ(Rows(), 0);
}

TEST_F(MacroPageTest, EditedStepsAreStoredWithTheirMoveDistances)
{
    UseGroups({Group(L"G", {Macro(L"m", {{kKeyA, 1}, {kStepMove, 3}})})});
    SelectMacro(0, 0);
    ASSERT_EQ(Rows(), 2);
    CControlUI* modify = dynamic_cast<CContainerUI*>(page.m_list->GetItemAt(1))->FindSubControl(L"modify");
    ASSERT_NE(modify, nullptr);
    // Each row has its own button of this name, so a search by name could not pick one. The click
    // is sent from the button of row 1, and the page has to find the row from the sender: row 1
    // ends up selected although no row was before.
    page.m_pm->SendNotify(modify, L"click");
    ASSERT_EQ(editorRequests.size(), 1u);
    EXPECT_EQ(editorRequests[0].second, kStepEdit);
    EXPECT_EQ(editorRequests[0].first.code, kStepMove);
    EXPECT_EQ(page.m_list->GetCurSel(), 1);

    // A step is given as code, text, state and delay. It has no fields for the distances here:
    // they travel inside the text that FormatMoveText makes, and the page has to read 5 and 7 back
    // out of it into extVal.
    page.OnStepEdited(kStepEdit, {kStepMove, FormatMoveText(6, 5, 7), 6, 40});
    const MacroData& data = page.m_store.m_groups[0].macros[0].data;
    EXPECT_EQ(data.macVal[1], kStepMove);
    EXPECT_EQ(data.macSta[1], 6);
    EXPECT_EQ(data.extVal[1].x, 5);
    EXPECT_EQ(data.extVal[1].y, 7);
    EXPECT_EQ(data.macDly[1], 40u);
    EXPECT_EQ(RowText(1, L"delay"), L"40 ms");

    // A key step edited into a move counts one more move.
    page.m_list->SelectItem(0, false, false);
    page.OnStepEdited(kStepEdit, {kStepMove, FormatMoveText(3, 1, 2), 3, 10});
    // Macro counted one move at the start. Editing a move into another move left that at 1, and
    // the key turned into a move makes it 2.
    EXPECT_EQ(data.numXY, 2);
    // The file holds what memory holds.
    MacroStore reloaded;
    // A second store on the same two paths reads what the edits wrote, independent of the page's
    // memory.
    reloaded.SetPlatform(&platform);
    reloaded.SetPaths(page.m_store.m_configPath, page.m_store.ResetPath());
    reloaded.LoadMacroConfig();
    EXPECT_EQ(reloaded.m_groups[0].macros[0].data.extVal[1].y, 7);
}

TEST_F(MacroPageTest, AnEditThatMakesTheMacroTooLargeIsRefused)
{
    // A key step takes 2 bytes of the device's 500, or 6 with a delay above
    // 127 ms: 4 + 75 * 6 + 23 * 2 = 500, full to the last byte.
    MacroRecord big = Macro(L"big");
    // Downs and ups alternate as in real typing. Steps 0 to 74 have the long delay and 75 to 97
    // the short one, which gives the 75 and 23 of the sum above.
    for (int i = 0; i < 98; ++i) {
        big.data.macVal[i] = kKeyA;
        big.data.macSta[i] = i % 2 ? 2 : 1;
        big.data.macDly[i] = i < 75 ? 1000 : 20;
    }
    big.data.num = 98;
    // Exactly 500 bytes still counts as fitting; the test needs this edge, so that one longer
    // delay is enough to go over.
    ASSERT_FALSE(MacroTooBig(big.data));
    UseGroups({Group(L"G", {big})});
    SelectMacro(0, 0);
    // Row 80 is one of the short steps. With a delay of 1000 it would grow from 2 bytes to 6 and
    // the macro to 504; a row below 75 is long already and would not change the size.
    page.m_list->SelectItem(80, false, false);
    page.OnStepEdited(kStepEdit, {kKeyA, L"a", 1, 1000});
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().message, L"This macro is too large for the device.");
    EXPECT_EQ(page.m_store.m_groups[0].macros[0].data.macDly[80], 20u);
    // The refusal must leave both copies alone, the macro in its group and the working copy in
    // m_current, or a later save could bring the refused delay back.
    EXPECT_EQ(page.m_store.m_current.data.macDly[80], 20u);
    EXPECT_EQ(RowText(80, L"delay"), L"20 ms");
    // Within the size an edit is kept.
    page.m_list->SelectItem(80, false, false);
    // 100 ms is not above 127, so the step stays at 2 bytes and the total at 500.
    page.OnStepEdited(kStepEdit, {kKeyA, L"a", 1, 100});
    EXPECT_EQ(page.m_store.m_groups[0].macros[0].data.macDly[80], 100u);
}

TEST_F(MacroPageTest, TheHiddenFocusButtonLeavesTheRowsAlone)
{
    UseGroups({Group(L"G", {Macro(L"m", {{kKeyA, 1}, {kKeyA, 2}})})});
    SelectMacro(0, 0);
    // A row's modify button also reports a plain "click". This one sits in no row, so the page
    // must not take it for an edit of some step.
    page.m_pm->SendNotify(page.m_pm->FindControl(L"btn_Macro_Temp"), L"click");
    EXPECT_EQ(RowText(1, L"delay"), L"20 ms");
    EXPECT_EQ(page.m_store.m_groups[0].macros[0].data.macDly[1], 20u);
}

TEST_F(MacroPageTest, RecordNeedsASelectedMacro)
{
    UseGroups({Group(L"G", {Macro(L"m")})});
    Click(L"btn_Macro_Record");  // nothing selected
    EXPECT_TRUE(boxes.empty());
    // The click itself checks the box before the page decides, so a refused recording has to take
    // the check off again, both with no selection and with a group selected.
    EXPECT_FALSE(ui().Get<CCheckBoxUI>(L"btn_Macro_Record")->GetCheck());
    SelectRow(0);
    Click(L"btn_Macro_Record");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message, L"Select a macro before recording.");
    EXPECT_FALSE(ui().Get<CCheckBoxUI>(L"btn_Macro_Record")->GetCheck());
    EXPECT_FALSE(page.IsRecording());
}

TEST_F(MacroPageTest, RecordedKeysBecomeStepsWithTheirDelays)
{
    // The macro starts with a step so that the empty list after the click proves that recording
    // begins afresh.
    UseGroups({Group(L"G", {Macro(L"m", {{kKeyB, 1}})})});
    SelectMacro(0, 0);
    Click(L"btn_Macro_Record");
    ASSERT_TRUE(page.IsRecording());
    EXPECT_TRUE(ui().Get<CCheckBoxUI>(L"btn_Macro_Record")->GetCheck());
    EXPECT_EQ(Rows(), 0);
    EXPECT_EQ(platform.hooks, 1);
    // Pairs of message and scan code: A down, A down again as a held key repeats, A up, B down, B
    // up.
    const UINT events[][2] = {{WM_KEYDOWN, 0x1E}, {WM_KEYDOWN, 0x1E}, {WM_KEYUP, 0x1E}, {WM_KEYDOWN, 0x30},
                              {WM_KEYUP, 0x30}};
    for (const auto& e : events) {
        // The clock starts at 1000, so the events come at 1100 to 1500. A step's delay is the time
        // to the next step kept: A down at 1100 and A up at 1300 give 200 ms, as the repeat at
        // 1200 is dropped. B up has no successor and gets 20 ms.
        platform.now += 100;
        page.OnRecordingKey(e[0], 0, e[1]);
    }
    EXPECT_EQ(Rows(), 4);  // the repeated key-down is left out
    EXPECT_EQ(RowText(0, L"delay"), L"200 ms");
    EXPECT_EQ(RowText(3, L"delay"), L"20 ms");
    Click(L"btn_Macro_Record");
    EXPECT_FALSE(page.IsRecording());
    EXPECT_FALSE(ui().Get<CCheckBoxUI>(L"btn_Macro_Record")->GetCheck());
    // The hook count is back at 0, so each install was matched by a removal.
    EXPECT_EQ(platform.hooks, 0);
    const MacroData& data = page.m_store.m_groups[0].macros[0].data;
    ASSERT_EQ(data.num, 4);
    EXPECT_EQ(data.macVal[0], ScanCodeToHidUsage(0x1E));
    // The third step kept is B going down.
    EXPECT_EQ(data.macSta[2], 1);
    EXPECT_EQ(data.macDly[3], 20u);
    EXPECT_EQ(Rows(), 4);
}

// While a recording runs the record button offers to stop it, however the
// recording ends.
TEST_F(MacroPageTest, TheRecordButtonSaysStopWhileRecording)
{
    struct MacroTexts : IQueryControlText {
        LanguageTextList list = ReadIniSection(
            L"MacroUI", (CPaintManagerUI::GetInstancePath() + L"res\\Language\\lan_en.ini").GetData());
        LPCTSTR QueryControlText(LPCTSTR id, LPCTSTR) override { return FindLanguageText(list, id, true); }
        // The resource manager holds a pointer to this local object. Clearing it in the destructor
        // also covers a failed ASSERT, which leaves the test early.
        ~MacroTexts() override { CResourceManager::GetInstance()->SetTextQueryInterface(nullptr); }
    } texts;
    CResourceManager::GetInstance()->SetTextQueryInterface(&texts);
    CResourceManager::GetInstance()->ReloadText();
    UseGroups({Group(L"G", {Macro(L"m", {{kKeyB, 1}})})});
    SelectMacro(0, 0);
    CControlUI* button = ui().Find(L"btn_Macro_Record");
    EXPECT_EQ(button->GetText(), L"Start recording");
    Click(L"btn_Macro_Record");
    ASSERT_TRUE(page.IsRecording());
    EXPECT_EQ(button->GetText(), L"Stop recording");
    Click(L"btn_Macro_Record");
    EXPECT_EQ(button->GetText(), L"Start recording");
    Click(L"btn_Macro_Record");
    // This way of stopping does not pass through the button, so the text has to be put back by the
    // stop itself and not by the click.
    page.ForceStopRecording();  // the device went
    EXPECT_EQ(button->GetText(), L"Start recording");
}

// The real step editor, opened by the page and answered from inside its
// modal loop.
void CALLBACK PressEnterInEditor(HWND, UINT, UINT_PTR id, DWORD)
{
    // Runs from a timer inside the editor's modal loop, since the test itself is blocked there.
    // Until the window exists nothing is found and the timer simply fires again.
    if (HWND editor = FindWindowW(L"CPopMacroSetWnd", kStepEditorWindowName)) {
        // Stopped before the key is posted, so Enter is sent once. The id comes from the call
        // because SetTimer without a window chooses its own.
        KillTimer(nullptr, id);
        PostMessageW(editor, WM_KEYDOWN, VK_RETURN, 0);  // Enter applies
    }
}

TEST_F(MacroPageTest, TheStepEditorInsertsThroughTheMainWindow)
{
    UseGroups({Group(L"G", {Macro(L"m", {{kKeyA, 1}})})});
    SelectMacro(0, 0);
    page.m_openStepEditor = [this](const StepView& step, int mode) {
        // Must be started before ShowModal, which does not return until the editor closes.
        SetTimer(nullptr, 0, 50, &PressEnterInEditor);
        auto* editor = new CPopMacroSetWnd();
        editor->m_texts = page.m_popupTexts;
        ASSERT_TRUE(editor->CreateFor(page.m_hwnd, step, &page.m_store, mode));
        // Because this blocks, the step is already in the macro when MenuClick returns.
        editor->ShowModal();
    };
    page.m_insertPos = 1;
    page.m_list->SelectItem(0, false, false);
    MenuClick(L"menu_Macro_InsertXY");
    const MacroData& data = page.m_store.m_groups[0].macros[0].data;
    ASSERT_EQ(data.num, 2);
    EXPECT_EQ(data.macVal[1], kStepMove);
    // State 4, a distance of 1 and 10 ms are what the menu item offered; Enter applied them
    // unchanged.
    EXPECT_EQ(data.macSta[1], 4);
    EXPECT_EQ(data.extVal[1].y, 1);
    EXPECT_EQ(data.macDly[1], 10u);
    EXPECT_EQ(FindWindowW(L"CPopMacroSetWnd", nullptr), nullptr);
}

// The macro store's own notices come in the page's language, like the page's.
TEST_F(MacroPageTest, TheStoresNoticesSpeakThePagesLanguage)
{
    const std::wstring german = (CPaintManagerUI::GetInstancePath() + L"res\\Language\\lan_de.ini").GetData();
    const LanguageTextList english =
        ReadIniSection(L"Macro", (CPaintManagerUI::GetInstancePath() + L"res\\Language\\lan_en.ini").GetData());
    page.m_langTexts = ReadIniSection(L"Macro", german);
    // Setting m_langTexts alone does not reach the store; this call passes the texts on to
    // m_notices.
    page.ApplyLanguageTexts();
    const MacroStoreNotices& n = page.m_store.m_notices;
    const std::pair<const wchar_t*, const std::wstring*> notices[] = {
        {L"MacroFileDamaged", &n.fileDamaged}, {L"MacroFileRepaired", &n.fileRepaired},
        {L"MacroSaveErr", &n.saveFailed},      {L"MacroExportErr", &n.exportFailed},
        {L"MacroResetErr", &n.resetFailed},    {L"MacroLocked", &n.locked},
        {L"RecordHookErr", &n.hookFailed},     {L"FactoryErr", &n.factoryDamaged},
    };
    for (const auto& [id, text] : notices) {
        const wchar_t* expected = FindLanguageText(page.m_langTexts, id, true);
        ASSERT_NE(expected, nullptr) << std::string(id, id + wcslen(id));
        EXPECT_EQ(*text, expected);
        // Compared with English as well, because a text that is the same in both languages would
        // not show which file it came from.
        const wchar_t* inEnglish = FindLanguageText(english, id, true);
        ASSERT_NE(inEnglish, nullptr);
        EXPECT_NE(*text, inEnglish) << "German, not English";
    }

    UseGroups({Group(L"G", {Macro(L"m")})});
    SelectMacro(0, 0);
    // InstallRecordHook now returns null, so the click runs into the failure and the store reports
    // it through the platform.
    platform.hookFails = true;
    platform.notices.clear();
    Click(L"btn_Macro_Record");
    ASSERT_FALSE(platform.notices.empty());
    EXPECT_EQ(platform.notices.back(), n.hookFailed);
}

}  // namespace
