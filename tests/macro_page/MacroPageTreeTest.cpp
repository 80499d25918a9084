// The group tree of the macro page: new groups and macros, deleting,
// renaming, and what it ignores.
#include "MacroPageFixture.h"

#include <fstream>

#include "macro/MacroData.h"

namespace {

using Names = std::vector<std::wstring>;

TEST_F(MacroPageTest, AnEmptyStoreGetsAGroupAndAMacroFromNewMacro)
{
    // With no group to put a macro in, the one click has to create both.
    ASSERT_TRUE(page.m_store.m_groups.empty());
    Click(L"opt_Macro_AddNewMac");
    EXPECT_EQ(GroupNames(), Names({L"New group"}));
    EXPECT_EQ(MacroNames(0), Names({L"New macro"}));
    EXPECT_EQ(TreeRows(), Names({L"New group", L"  New macro"}));
    // Row 0 is the group, row 1 the new macro.
    EXPECT_EQ(page.m_tree->GetCurSel(), 1);
    EXPECT_EQ(page.m_curGroup, 0);
    EXPECT_EQ(page.m_curMacro, 0);
    const MacroData& data = page.m_store.m_groups[0].macros[0].data;
    EXPECT_EQ(data.rptType & 3, kLoopRepeatTimes);
    EXPECT_EQ(data.macRpt, 1);
    EXPECT_EQ(data.num, 0);
    EXPECT_EQ(Text(L"Edit_Macro_Time"), L"1");
    EXPECT_TRUE(ui().Get<COptionUI>(L"opt_Macro_CycleTimes")->IsSelected());
    EXPECT_EQ(Rows(), 0);

    // Another one takes the lowest free number.
    Click(L"opt_Macro_AddNewMac");
    // Numbering starts at 0 and is added without a space: the plain name is taken, so the second
    // is "New macro0".
    EXPECT_EQ(MacroNames(0), Names({L"New macro", L"New macro0"}));
}

TEST_F(MacroPageTest, NewGroupGoesAfterTheSelectedGroupAndItsMacros)
{
    UseGroups({Group(L"G1", {Macro(L"a")}), Group(L"G2", {Macro(L"b"), Macro(L"c")}), Group(L"G3")});
    // The tree rows are G1, a, G2, b, c, G3. The new group belongs at store index 2 but at tree
    // row 5, behind both macros of G2, so the two positions have to be worked out separately.
    SelectMacro(1, 0);
    Click(L"opt_Macro_AddMacGroup");
    EXPECT_EQ(GroupNames(), Names({L"G1", L"G2", L"New group", L"G3"}));
    EXPECT_EQ(TreeRows(), Names({L"G1", L"  a", L"G2", L"  b", L"  c", L"New group", L"  New macro", L"G3"}));
    EXPECT_EQ(page.m_curGroup, 2);
    EXPECT_EQ(page.m_curMacro, 0);
}

TEST_F(MacroPageTest, NewGroupWithoutASelectedRowIsAppendedToTreeAndStore)
{
    UseGroups({Group(L"G1", {Macro(L"a")}), Group(L"G2")});
    ASSERT_EQ(page.m_tree->GetCurSel(), -1);
    // Group 0 is current but no row is selected. Going by m_curGroup would put the new group
    // behind G1; the empty selection has to win, in the store and in the tree alike.
    page.m_curGroup = 0;
    // Called directly, this adds a bare group. The button in the test above gives the new group a
    // first macro too.
    page.AddGroup();
    EXPECT_EQ(GroupNames(), Names({L"G1", L"G2", L"New group"}));
    EXPECT_EQ(TreeRows(), Names({L"G1", L"  a", L"G2", L"New group"}));
    EXPECT_EQ(page.m_curGroup, 2);
}

TEST_F(MacroPageTest, DeletingAGroupSelectsItsSuccessorOrTheOneAbove)
{
    struct Case { int deleted; Names groups; int selected; } cases[] = {
        {2, {L"G1", L"G2"}, 1},  // the last: the row above
        {1, {L"G1", L"G3"}, 1},  // a middle one: the group that moved into its place
        {0, {L"G2", L"G3"}, 0},
    };
    for (const Case& c : cases) {
        // Built again for each case, since the one before has deleted a group.
        UseGroups({Group(L"G1", {Macro(L"a")}), Group(L"G2", {Macro(L"b")}), Group(L"G3", {Macro(L"c")})});
        SelectRow(page.m_tree->GetItemIndex(page.GroupNode(c.deleted)));
        // The menu acts on the node it was opened over. MenuClick does not set it, so the test
        // does.
        page.m_menuNode = page.GroupNode(c.deleted);
        MenuClick(L"GroupDelete");
        EXPECT_EQ(GroupNames(), c.groups) << c.deleted;
        // The JSON document must lose the group as well, or the next save would write it back.
        EXPECT_EQ(page.m_store.m_doc["MacroGrpInfo"].size(), 2u);
        EXPECT_EQ(page.m_curGroup, c.selected) << c.deleted;
        EXPECT_EQ(page.m_curMacro, -1);
        // The selected row and the group index must name the same node after the indices have
        // moved.
        EXPECT_EQ(page.m_tree->GetItemAt(page.m_tree->GetCurSel()), page.GroupNode(c.selected));
    }
    UseGroups({Group(L"Only", {Macro(L"a")})});
    SelectRow(0);
    page.m_menuNode = page.GroupNode(0);
    MenuClick(L"GroupDelete");
    EXPECT_TRUE(page.m_store.m_groups.empty());
    EXPECT_EQ(page.m_tree->GetCount(), 0);
    // Unbound macros go with their group without a question, in the cases above as well.
    EXPECT_TRUE(boxes.empty());
}

TEST_F(MacroPageTest, DeletingAMacroDeletesThatMacroAndSelectsANeighbour)
{
    // Deleting c, the last, selects b at 1; deleting a brings b to 0; deleting b brings c to 1.
    struct Case { int deleted; Names macros; int selected; } cases[] = {
        {2, {L"a", L"b"}, 1}, {0, {L"b", L"c"}, 0}, {1, {L"a", L"c"}, 1},
    };
    for (const Case& c : cases) {
        // The macros are in the second group, so mixing up the group index would show as a missing
        // x.
        UseGroups({Group(L"G1", {Macro(L"x")}), Group(L"G2", {Macro(L"a"), Macro(L"b"), Macro(L"c")})});
        SelectMacro(1, c.deleted);
        page.m_menuNode = page.MacroNode(1, c.deleted);
        MenuClick(L"marco_delete");
        EXPECT_EQ(MacroNames(1), c.macros) << c.deleted;
        EXPECT_EQ(MacroNames(0), Names({L"x"}));
        EXPECT_EQ(page.m_curMacro, c.selected) << c.deleted;
        // The working copy has to follow to the neighbour, or later edits would go to the deleted
        // macro's data.
        EXPECT_EQ(page.m_store.m_current.name, c.macros[static_cast<size_t>(c.selected)]);
    }
    // The only macro of a group: the group stays, selected, with no steps shown.
    UseGroups({Group(L"G1", {Macro(L"x")}), Group(L"G2", {Macro(L"only", {{4, 1}, {4, 2}})})});
    SelectMacro(1, 0);
    EXPECT_EQ(Rows(), 2);
    page.m_menuNode = page.MacroNode(1, 0);
    MenuClick(L"marco_delete");
    EXPECT_EQ(GroupNames(), Names({L"G1", L"G2"}));
    EXPECT_TRUE(MacroNames(1).empty());
    EXPECT_EQ(MacroNames(0), Names({L"x"}));
    EXPECT_EQ(page.m_curGroup, 1);
    EXPECT_EQ(page.m_curMacro, -1);
    EXPECT_EQ(Rows(), 0);
    EXPECT_TRUE(platform.notices.empty());  // no delete from an empty group
}

TEST_F(MacroPageTest, DeletingABoundMacroAsksFirst)
{
    UseGroups({Group(L"G", {Bound(Macro(L"a"), L"Mouse", L"Left"), Macro(L"b")})});
    SelectMacro(0, 0);
    answer = 0;
    page.m_menuNode = page.MacroNode(0, 0);
    MenuClick(L"marco_delete");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message, L"This macro is assigned to a button. Delete it anyway?");
    EXPECT_EQ(boxes[0].layout, 1);
    EXPECT_EQ(MacroNames(0), Names({L"a", L"b"}));
    // A refused question changes nothing, so no binding needs to be written again.
    EXPECT_EQ(page.m_bindingsDirty, 0);

    answer = 1;
    page.m_menuNode = page.MacroNode(0, 0);
    MenuClick(L"marco_delete");
    EXPECT_EQ(MacroNames(0), Names({L"b"}));
    // Set because a button was still assigned to the macro that is now gone.
    EXPECT_EQ(page.m_bindingsDirty, 1);
}

TEST_F(MacroPageTest, ResetAsksFirst)
{
    UseGroups({Group(L"Mine", {Macro(L"a")})});
    // Answered with no: neither the groups nor the bindings may be touched.
    answer = 0;
    MenuClick(L"group_reset");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].layout, 1);
    EXPECT_EQ(GroupNames(), Names({L"Mine"}));
    EXPECT_EQ(page.m_bindingsDirty, 0);
}

// A damaged factory file replaces nothing: the user's groups stay in the
// tree and in the file, and the user is told.
TEST_F(MacroPageTest, ResetWithADamagedFactoryFileKeepsTheGroups)
{
    UseGroups({Group(L"Mine", {Macro(L"a")})});
    page.m_store.SaveMacroConfig();
    // The JSON breaks off in the middle of a key. The stream is a temporary and closes at the end
    // of this statement, so the whole text is on disk before the reset reads it.
    std::ofstream(*folder / L"macroConfigReset.json", std::ios::binary) << R"({"MacroGrpInfo": [{"GrpGu)";
    // Cleared so that the comparison below can ask for exactly one notice.
    platform.notices.clear();
    answer = 1;
    MenuClick(L"group_reset");
    EXPECT_EQ(GroupNames(), Names({L"Mine"}));
    EXPECT_EQ(page.m_bindingsDirty, 0);
    EXPECT_EQ(platform.notices, std::vector<std::wstring>{page.m_store.m_notices.factoryDamaged});
    // Loading again replaces the groups in memory with those of the file, so the last check is
    // about the file.
    EXPECT_EQ(page.m_store.LoadMacroConfig(), MacroLoadResult::Loaded);
    EXPECT_EQ(GroupNames(), Names({L"Mine"})) << "the file too";
}

TEST_F(MacroPageTest, InlineRenameKeepsTrimmedOwnNamesAndNumbersTakenOnes)
{
    // The macro is called b and its neighbour a. Spaces at the ends are cut, blank input keeps the
    // old name, b itself does not count as taken, and a becomes a0. The last name holds a
    // character of two UTF-16 units, which must stay together.
    struct Case { const wchar_t* typed; const wchar_t* want; } cases[] = {
        {L"b", L"b"}, {L"  b  ", L"b"}, {L"   ", L"b"}, {L"", L"b"}, {L"a", L"a0"}, {L" new name ", L"new name"},
        {L"\u5B8F\U0001F600", L"\u5B8F\U0001F600"},
    };
    for (const Case& c : cases) {
        UseGroups({Group(L"G", {Macro(L"a"), Macro(L"b")})});
        SelectMacro(0, 1);
        page.m_menuNode = page.MacroNode(0, 1);
        MenuClick(L"marco_rename");
        // One edit field serves groups and macros and is enabled just while a rename runs.
        // MenuClick has pumped the queue, so it is open by now.
        auto* edit = ui().Get<CEditUI>(L"EditGrpNodeAll");
        ASSERT_TRUE(edit->IsEnabled());
        EXPECT_EQ(std::wstring(edit->GetText().GetData()), L"b");
        EXPECT_TRUE(edit->IsFocused());
        ASSERT_TRUE(ui().TypeText(L"EditGrpNodeAll", c.typed));
        ASSERT_TRUE(ui().PressReturn(L"EditGrpNodeAll"));
        EXPECT_EQ(MacroNames(0)[1], c.want) << c.typed;
        EXPECT_EQ(std::wstring(page.MacroNode(0, 1)->GetItemText().GetData()), c.want) << c.typed;
        EXPECT_FALSE(edit->IsEnabled());
    }
    // A group is renamed the same way, applied when the field loses the focus.
    UseGroups({Group(L"G1"), Group(L"G2")});
    SelectRow(1);
    page.m_menuNode = page.GroupNode(1);
    MenuClick(L"group_rename");
    ASSERT_TRUE(ui().CommitText(L"EditGrpNodeAll", L"G1"));
    // G1 is taken, so a 0 is added to it: "G10" is G1 with the number 0, not a tenth group.
    EXPECT_EQ(GroupNames(), Names({L"G1", L"G10"}));
}

TEST_F(MacroPageTest, NamesAreShownAsTypedAndNeverBecomeControlNames)
{
    // The macro names are those of a control of the page and of a part of a tree node. If nodes
    // were named after their macros, a search by name could return the wrong control.
    UseGroups({Group(L"A&B", {Macro(L"Edit_Macro_Time"), Macro(L"ToSave")})});
    CTreeNodeUI* group = page.GroupNode(0);
    EXPECT_EQ(std::wstring(group->GetItemText().GetData()), L"A&B");
    // Without this flag the & would be drawn as an underline below the B.
    EXPECT_TRUE(group->GetItemButton()->GetTextStyle() & DT_NOPREFIX);
    // The page's own controls are still found by their names.
    EXPECT_EQ(page.m_pm->FindControl(L"Edit_Macro_Time")->GetClass(), std::wstring(L"EditUI"));
    EXPECT_EQ(page.m_pm->FindControl(L"A&B"), nullptr);
    // Selecting the macro named like a control selects that macro.
    SelectMacro(0, 1);
    EXPECT_EQ(page.m_store.m_current.name, L"ToSave");
}

TEST_F(MacroPageTest, OnlyPartsOfTreeNodesSelectANode)
{
    UseGroups({Group(L"G1", {Macro(L"a")}), Group(L"G2", {Macro(L"b")})});
    SelectRow(0);
    // The folder button of the second group.
    CCheckBoxUI* folder = page.GroupNode(1)->GetFolderButton();
    // The notification comes from a button inside the node, not from the node, and the page has to
    // find its way up to the second group.
    folder->Selected(!folder->IsSelected());
    EXPECT_EQ(page.m_curGroup, 1);
    // A nameless check box elsewhere in the window changes nothing.
    auto* stray = new CCheckBoxUI();
    // A container outside the tree. The check box reports its change like a folder button but has
    // no tree node above it, so the page must drop it and keep group 1.
    auto* root = dynamic_cast<CContainerUI*>(page.m_pm->FindControl(L"ver_Macro_Side"));
    ASSERT_TRUE(root->Add(stray));
    stray->Selected(true);
    EXPECT_EQ(page.m_curGroup, 1);
}

TEST_F(MacroPageTest, WhileRecordingOnlyTheRecordButtonIsHeard)
{
    UseGroups({Group(L"G1", {Macro(L"a")}), Group(L"G2", {Macro(L"b")})});
    SelectMacro(0, 0);
    Click(L"btn_Macro_Record");
    ASSERT_TRUE(page.IsRecording());
    page.m_menuNode = page.MacroNode(0, 0);
    MenuClick(L"marco_delete");
    MenuClick(L"marco_rename");
    // The tree may move its own selection, and SelectRow asserts that it does; what has to stay is
    // the page's current group, as the recording belongs to its macro.
    SelectRow(page.m_tree->GetItemIndex(page.MacroNode(1, 0)));
    Click(L"opt_Macro_AddNewMac");
    Click(L"btn_Macro_Delete");
    EXPECT_EQ(MacroNames(0), Names({L"a"}));
    EXPECT_EQ(MacroNames(1), Names({L"b"}));
    EXPECT_FALSE(ui().Get<CEditUI>(L"EditGrpNodeAll")->IsEnabled());
    EXPECT_EQ(page.m_curGroup, 0);
    // The step list is empty while recording, so a delete button that was heard would have asked
    // for a step to be selected.
    EXPECT_TRUE(boxes.empty());
    Click(L"btn_Macro_Record");
    EXPECT_FALSE(page.IsRecording());
    EXPECT_EQ(platform.hooks, 0);
}

}  // namespace

// Node layouts are read once per skin folder: after a change of skin, new
// nodes come from the new skin's layout.
TEST_F(MacroPageTest, NodesMadeAfterASkinChangeTakeThatSkinsLayout)
{
    auto lastNodeColour = [this] {
        auto* node = dynamic_cast<CTreeNodeUI*>(page.m_tree->GetItemAt(page.m_tree->GetCount() - 1));
        // 0 stands for no node and equals neither of the colours expected below.
        return node ? node->GetItemButton()->GetTextColor() : 0;
    };
    Click(L"opt_Macro_AddNewMac");
    EXPECT_EQ(lastNodeColour(), 0xFFE6E8EEu);  // the dark skin's
    // Just the resource folder changes, with no reload and no new tree, so a layout kept from the
    // first node must be tied to the folder it was read from.
    CPaintManagerUI::SetResourcePath((CPaintManagerUI::GetInstancePath() + L"res\\skin\\light").GetData());
    Click(L"opt_Macro_AddNewMac");
    EXPECT_EQ(MacroNames(0), Names({L"New macro", L"New macro0"}));
    EXPECT_EQ(lastNodeColour(), 0xFF1F2329u);  // the light skin's
}
