// Editing operations: names, groups and macros, loop modes, steps.
#include "MacroTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <regex>

using nlohmann::json;

namespace {

// Two groups of two macros each, loaded from the file.
struct LoadedStore : StoreFixture {
    // Writing the file and loading it back makes the store, its JSON document and the file agree
    // before a test starts. Steps are given as code, state and delay: M-11 has a press and a
    // release of code 4, and M-12 is empty.
    LoadedStore()
    {
        WriteConfig(MakeDocument({MakeGroup(L"G-1", L"One", {MakeMacro(L"M-11", L"A", {{4, 1, 10}, {4, 2, 20}}),
                                                            MakeMacro(L"M-12", L"B")}),
                                  MakeGroup(L"G-2", L"Two", {MakeMacro(L"M-21", L"C"), MakeMacro(L"M-22", L"D")})}));
        // GoogleTest's fatal checks cannot be used in a constructor, so a failed load is recorded
        // and the test goes on.
        EXPECT_EQ(store.LoadMacroConfig(), MacroLoadResult::Loaded);
    }

    // The macro as the file holds it.
    MacroRecord FileMacro(int g, int m) const
    {
        return MacroFromJson(ConfigJson()["MacroGrpInfo"][g]["MacroInfo"][m]);
    }
};

TEST(MacroEditing, UniqueNamesTakeTheFirstFreeNumber)
{
    struct Case {
        std::vector<std::wstring> names;
        const wchar_t* base;
        const wchar_t* want;
    };
    // The plain base name wins if it is free; otherwise the lowest unused number from 0 is
    // appended, so 0 and 2 in use give 1. A suffix counts by its whole number: "1.5" and " 1 "
    // both occupy 1, so with 0 taken the answer is 2. The huge number blocks neither 0 nor 1. Case
    // matters, so "new group" does not block "New Group".
    const Case cases[] = {
        {{}, L"Macro", L"Macro"},
        {{L"Macro"}, L"Macro", L"Macro0"},
        {{L"New Group0"}, L"New Group", L"New Group"},
        {{L"New Group", L"New Group0", L"New Group2"}, L"New Group", L"New Group1"},
        {{L"New Macro", L"New Macro1", L"New Macro01"}, L"New Macro", L"New Macro0"},
        {{L"New Group", L"New Group-2"}, L"New Group", L"New Group0"},
        {{L"New Group", L"New Groupabc", L"New Group1x"}, L"New Group", L"New Group0"},
        {{L"New Group", L"New Group0", L"New Group1.5"}, L"New Group", L"New Group2"},
        {{L"New Group", L"New Group0", L"New Group 1 "}, L"New Group", L"New Group2"},
        {{L"New Group", L"New Group0", L"New Group99999999999"}, L"New Group", L"New Group1"},
        {{L"new group"}, L"New Group", L"New Group"},
    };
    for (const Case& c : cases) {
        // The same names serve once as groups and once as macros of a single group, which holds
        // both functions to one set of answers.
        MacroStore groups;
        MacroStore macros;
        macros.m_groups.push_back(MakeGroup(L"G", L"G"));
        for (const std::wstring& name : c.names) {
            groups.m_groups.push_back(MakeGroup(L"G", name));
            macros.m_groups[0].macros.push_back(MakeMacro(L"M", name));
        }
        EXPECT_EQ(groups.UniqueGroupName(c.base), c.want);
        EXPECT_EQ(macros.UniqueMacroName(0, c.base), c.want);
    }
}

TEST(MacroEditing, NamesAreTrimmedAsUtf16)
{
    struct Case {
        const wchar_t* typed;
        const wchar_t* name;
    };
    // Only spaces at the ends go: tabs and inner spaces stay, and the surrogate pair is kept
    // whole. A name of nothing but spaces becomes empty.
    const Case cases[] = {
        {L"  Macro  ", L"Macro"},
        {L"宏 \xD83C\xDFAE ", L"宏 \xD83C\xDFAE"},
        {L"\tTab\t", L"\tTab\t"},
        {L"   ", L""},
        {L"", L""},
        {L"Ünïcødé", L"Ünïcødé"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TrimName(c.typed), c.name);
}

TEST(MacroEditing, NewGroupsGoAfterTheGroupAtTheIndex)
{
    struct Case {
        int index;
        size_t at;
    };
    // With two groups loaded, index 2 is past the end and the new group is appended, while -1 puts
    // it in front.
    for (const Case& c : {Case{0, 1}, Case{1, 2}, Case{2, 2}, Case{-1, 0}}) {
        // Each case gets a fresh store, since an insertion shifts the positions the next case
        // counts on.
        LoadedStore f;
        ASSERT_TRUE(f.store.NewMacroGroup(L"New Group", c.index));
        ASSERT_EQ(f.store.m_groups.size(), 3u);
        EXPECT_EQ(f.store.m_groups[c.at].name, L"New Group") << c.index;
        EXPECT_TRUE(f.store.m_groups[c.at].macros.empty());
        EXPECT_TRUE(std::regex_match(f.store.m_groups[c.at].guid,
                                     std::wregex(L"[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}")));
        ExpectAligned(f.store);
        EXPECT_EQ(f.ConfigJson(), f.store.m_doc);
        // A group without macros has no MacroInfo key at all, not an empty array, so a reader must
        // test for the key first.
        EXPECT_FALSE(f.store.m_doc["MacroGrpInfo"][c.at].contains("MacroInfo"));
    }
    StoreFixture empty;
    // Index 5 lies far outside an empty store, and the group is still added.
    ASSERT_TRUE(empty.store.NewMacroGroup(L"Only", 5));
    EXPECT_EQ(empty.store.m_groups.size(), 1u);
}

TEST(MacroEditing, NewMacrosGoAfterTheMacroAtTheIndexAndBecomeCurrent)
{
    struct Case {
        int group, index;
        size_t at;
    };
    for (const Case& c : {Case{0, 0, 1}, Case{0, 1, 2}, Case{1, -1, 0}}) {
        LoadedStore f;
        ASSERT_TRUE(f.store.AddMacro(c.group, c.index, L"New Macro"));
        // The reference stays valid because nothing below inserts into this group again.
        const MacroRecord& added = f.store.m_groups[c.group].macros[c.at];
        EXPECT_EQ(added.name, L"New Macro");
        EXPECT_EQ(added.data.num, 0);
        EXPECT_EQ(f.store.m_current.guid, added.guid);
        ExpectAligned(f.store);
        EXPECT_EQ(f.FileMacro(c.group, static_cast<int>(c.at)).guid, added.guid);
        // A macro without bindings is written without the BindKeysInfo key.
        EXPECT_FALSE(f.ConfigJson()["MacroGrpInfo"][c.group]["MacroInfo"][c.at].contains("BindKeysInfo"));
    }
    LoadedStore f;
    ASSERT_TRUE(f.store.NewMacroGroup(L"Empty", 1));
    // The group is empty, so index 7 is out of range and the macro simply becomes its first.
    ASSERT_TRUE(f.store.AddMacro(2, 7, L"First"));
    EXPECT_EQ(f.store.m_groups[2].macros.size(), 1u);
    ExpectAligned(f.store);
}

TEST(MacroEditing, RenamesReachMemoryDocumentAndFile)
{
    LoadedStore f;
    ASSERT_TRUE(f.store.RenameMacroGroup(1, L"Zwei ✓"));
    EXPECT_EQ(f.store.m_groups[1].name, L"Zwei ✓");
    EXPECT_EQ(NameFromJson(f.ConfigJson()["MacroGrpInfo"][1]["GrpName"]), L"Zwei ✓");
    // Selecting the macro first lets the check on m_current show that a rename reaches the current
    // macro as well.
    ASSERT_TRUE(f.store.SelectMacro(0, 0));
    ASSERT_TRUE(f.store.RenameMacro(0, 0, L"Renamed"));
    EXPECT_EQ(f.store.m_groups[0].macros[0].name, L"Renamed");
    EXPECT_EQ(f.store.m_current.name, L"Renamed");
    const MacroRecord inFile = f.FileMacro(0, 0);
    EXPECT_EQ(inFile.name, L"Renamed");
    // Both steps are still in the file, so the rename did not replace the macro's data.
    EXPECT_EQ(inFile.data.num, 2);
    EXPECT_FALSE(f.store.RenameMacroGroup(5, L"x"));
    // Index 2 is one past the last of two macros and is refused.
    EXPECT_FALSE(f.store.SelectMacro(0, 2));
}

TEST(MacroEditing, DeletingMacros)
{
    LoadedStore f;
    ASSERT_TRUE(f.store.DeleteMacro(1, 0));
    ASSERT_EQ(f.store.m_groups[1].macros.size(), 1u);
    EXPECT_EQ(f.store.m_groups[1].macros[0].guid, L"M-22");
    ExpectAligned(f.store);
    EXPECT_EQ(f.ConfigJson()["MacroGrpInfo"][1]["MacroInfo"].size(), 1u);
    // This empties the second group, so repeating the call has nothing to delete: it must return
    // false, raise one notice and leave the file text as it was.
    ASSERT_TRUE(f.store.DeleteMacro(1, 0));
    const std::string before = f.ConfigText();
    EXPECT_FALSE(f.store.DeleteMacro(1, 0));
    ASSERT_EQ(f.platform.notices.size(), 1u);
    EXPECT_EQ(f.platform.notices[0].text, L" DeleteMacro  !");
    EXPECT_EQ(f.platform.notices[0].caption, L"提示框");
    EXPECT_EQ(f.ConfigText(), before);
    EXPECT_FALSE(f.store.DeleteMacro(0, 9));
    EXPECT_EQ(f.store.m_groups[0].macros.size(), 2u);
}

TEST(MacroEditing, LoopModeBits)
{
    struct Case {
        uint8_t before;
        const wchar_t* option;
        uint8_t after;
    };
    // Each option changes only some bits. Until-click clears 0x01 and 0x04 and sets 0x02, so 0x0D
    // goes through 0x08 to 0x0A, and 0xFF becomes 0xFA with its high bits kept. Until-release
    // clears 0x04, keeps 0x08 and sets 0x01, so 0x0D becomes 0x09. The times option leaves just
    // 0x04 of 0x0D. An unknown option takes 0x02 back to 0.
    const Case cases[] = {
        {0x0D, kLoopOptionTimes, 0x04},          {0x0D, kLoopOptionUntilClick, 0x0A},
        {0x0D, kLoopOptionUntilRelease, 0x09},   {0x00, kLoopOptionUntilRelease, 0x01},
        {0x02, L"anything else", 0x00},          {0xFF, kLoopOptionUntilClick, 0xFA},
    };
    for (const Case& c : cases) {
        LoadedStore f;
        f.store.SelectMacro(0, 1);
        // SetLoopMode starts from the mode in m_current and stores the result in the group, so the
        // earlier mode is placed here.
        f.store.m_current.data.rptType = c.before;
        ASSERT_TRUE(f.store.SetLoopMode(0, 1, c.option, 70000));
        EXPECT_EQ(f.store.m_groups[0].macros[1].data.rptType, c.after) << c.option;
        // The repeat count is kept in 16 bits, so 70000 wraps to 70000 - 65536 = 4464.
        EXPECT_EQ(f.store.m_groups[0].macros[1].data.macRpt, 70000 & 0xFFFF);
        EXPECT_EQ(f.FileMacro(0, 1).data.rptType, c.after);
    }
}

TEST(MacroEditing, InsertingSteps)
{
    LoadedStore f;
    f.store.SelectMacro(0, 0);  // A press, A release
    // A position equal to the step count is allowed and appends. The second insertion at 0 then
    // shifts all three steps up, giving the codes 241, 4, 4, 5.
    ASSERT_TRUE(f.store.InsertStep(0, 0, 2, {0x05, L"B", 1, 30}));
    ASSERT_TRUE(f.store.InsertStep(0, 0, 0, {241, L"", 2, 40}));
    const MacroData& data = f.store.m_groups[0].macros[0].data;
    ASSERT_EQ(data.num, 4);
    const uint8_t codes[] = {241, 4, 4, 5};
    const uint32_t delays[] = {40, 10, 20, 30};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(data.macVal[i], codes[i]);
        EXPECT_EQ(data.macDly[i], delays[i]);
    }
    EXPECT_EQ(f.FileMacro(0, 0).data.num, 4);
}

TEST(MacroEditing, InsertedMovesTakeTheirDistancesFromTheText)
{
    struct Case {
        const wchar_t* text;
        int state;
        bool inserted;
        uint16_t x, y;
    };
    // The digits after each colon become x and y. Values above 65535 are held there, where a plain
    // cut to 16 bits would turn 70000 into 4464. A missing or non-numeric distance counts as 0 and
    // does not stop the insertion. States 3 to 6 are accepted; state 2 is refused.
    const Case cases[] = {
        {L"[→]:300,[↑]:12", 5, true, 300, 12},
        {L"[←]:0,[↓]:1", 4, true, 0, 1},
        {L"[←]:99999999,[↓]:70000", 4, true, 65535, 65535},
        {L"[←]:abc,[↓]:", 3, true, 0, 0},
        {L"", 6, true, 0, 0},
        {L"[→]:5,", 6, true, 5, 0},
        {L"[→]:5,[↓]:7", 2, false, 0, 0},  // a move without a direction
    };
    for (const Case& c : cases) {
        LoadedStore f;
        f.store.SelectMacro(0, 1);
        EXPECT_EQ(f.store.InsertStep(0, 1, 0, {246, c.text, c.state, 10}), c.inserted) << c.text;
        const MacroData& data = f.store.m_groups[0].macros[1].data;
        EXPECT_EQ(data.num, c.inserted ? 1 : 0);
        // A step with code 246 is counted in numXY as well as in num, and both must stay at 0 when
        // it is refused.
        EXPECT_EQ(data.numXY, c.inserted ? 1 : 0);
        EXPECT_EQ(data.extVal[0].x, c.x) << c.text;
        EXPECT_EQ(data.extVal[0].y, c.y) << c.text;
    }
}

TEST(MacroEditing, InsertRefusedForAFullMacroOrALockedStore)
{
    LoadedStore f;
    f.store.SelectMacro(0, 1);
    // The full macro is built directly in m_current, because that is the block InsertStep checks
    // against the limit of 500.
    f.store.m_current.data = MakeBlock({});
    for (int i = 0; i < 500; ++i)
        f.store.m_current.data.macVal[i] = 4;
    f.store.m_current.data.num = 500;
    EXPECT_FALSE(f.store.InsertStep(0, 1, 0, {4, L"A", 1, 10}));
    EXPECT_EQ(f.store.m_current.data.num, 500);
    ASSERT_EQ(f.platform.notices.size(), 1u);
    EXPECT_EQ(f.platform.notices[0].text, L" More than limit!");

    // This macro has only two steps, so the second refusal can come from the lock alone.
    f.store.SelectMacro(0, 0);
    f.store.m_locked = 1;
    const std::string before = f.ConfigText();
    EXPECT_FALSE(f.store.InsertStep(0, 0, 0, {4, L"A", 1, 10}));
    EXPECT_EQ(f.store.m_groups[0].macros[0].data.num, 2);
    ASSERT_EQ(f.platform.notices.size(), 2u);
    EXPECT_EQ(f.platform.notices[1].text, f.store.m_notices.locked);
    EXPECT_EQ(f.ConfigText(), before);
    // Deleting stays possible.
    EXPECT_TRUE(f.store.DeleteStep(0, 0, 0));
}

TEST(MacroEditing, DeletingStepsKeepsCountsAndRecordsWithinTheirAreas)
{
    LoadedStore f;
    f.store.SelectMacro(0, 1);
    // Refers to the current macro's own block, so the checks below see each deletion without
    // selecting the macro again.
    MacroData& data = f.store.m_current.data;
    // A key, two lighting steps using records 0 and 1, a move, a DPI step.
    data = MakeBlock({{4, 1, 10}, {249, 13, 10, 0}, {249, 14, 10, 1}, {246, 3, 10, 5, 5}, {248, 9, 0, 3}});
    // The counters are set to match the steps: two with code 249, one with 246 and one with 248.
    data.numLed = 2;
    data.numXY = 1;
    data.numCpi = 1;
    // Different fill bytes show which record survives a deletion.
    std::memset(data.ledRecords[0], 0xAA, kMacroLedRecordSize);
    std::memset(data.ledRecords[1], 0xBB, kMacroLedRecordSize);

    ASSERT_TRUE(f.store.DeleteStep(0, 1, 1));  // the first lighting step
    EXPECT_EQ(data.num, 4);
    // Deleting the first lighting step frees record 0. Record 1 slides into its place, and the
    // remaining step's index drops from 1 to 0; without that it would point at the cleared record.
    EXPECT_EQ(data.numLed, 1);
    EXPECT_EQ(data.macVal[1], 249);
    EXPECT_EQ(data.extVal[1].x, 0);  // its record moved down
    EXPECT_EQ(data.ledRecords[0][0], 0xBB);
    EXPECT_EQ(data.ledRecords[1][0], 0);
    EXPECT_EQ(data.macVal[4], 0);  // the vacated step is cleared
    EXPECT_EQ(data.macDly[4], 0u);

    ASSERT_TRUE(f.store.DeleteStep(0, 1, 1));  // the only lighting step left
    EXPECT_EQ(data.numLed, 0);
    EXPECT_EQ(data.ledRecords[0][0], 0);
    // Each deletion pulls the next step to index 1, so the same call removes the move and then the
    // DPI step.
    ASSERT_TRUE(f.store.DeleteStep(0, 1, 1));  // the move
    ASSERT_TRUE(f.store.DeleteStep(0, 1, 1));  // the DPI step
    EXPECT_EQ(data.numXY, 0);
    EXPECT_EQ(data.numCpi, 0);
    EXPECT_EQ(data.num, 1);
    EXPECT_EQ(f.FileMacro(0, 1).data.num, 1);
    // One step is left at index 0, so index 1 equals the count; insertion accepts such a position,
    // deletion does not.
    EXPECT_FALSE(f.store.DeleteStep(0, 1, 1));  // past the last step
}

TEST(MacroEditing, DeletingStepsWithoutCountsNeverWraps)
{
    // As loaded from a file: lighting and extension steps without records.
    LoadedStore f;
    f.store.SelectMacro(0, 1);
    MacroData& data = f.store.m_current.data;
    // The counters stay at 0 although steps of these kinds exist, and one step names record 4.
    // Lowering an unsigned 0 would wrap to its largest value, so each counter has to stop at 0.
    data = MakeBlock({{249, 13, 10, 4}, {251, 1, 10, 0}, {249, 14, 10, 0}, {247, 1, 10}, {250, 1, 10}});
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(f.store.DeleteStep(0, 1, 0));
    EXPECT_EQ(data.num, 0);
    EXPECT_EQ(data.numLed, 0);
    EXPECT_EQ(data.numExt, 0);
    EXPECT_EQ(data.numWhl, 0);
    EXPECT_EQ(data.numMedia, 0);
    // Deleting from an empty macro saves it unchanged.
    ASSERT_TRUE(f.store.DeleteStep(0, 1, 0));
    // An empty macro accepts index 0, whereas a macro with one step refuses index 1.
    EXPECT_EQ(f.FileMacro(0, 1).data.num, 0);
}

TEST(MacroEditing, FailedGuidIsReportedAndChangesNothing)
{
    LoadedStore f;
    f.platform.guidFails = true;
    const std::string before = f.ConfigText();
    // The direct call throws and adds no error report, so the two errors counted below belong to
    // the two store calls, which catch the exception and return false.
    EXPECT_THROW(MakeGuidString(f.platform), std::runtime_error);
    EXPECT_FALSE(f.store.NewMacroGroup(L"New Group", 0));
    EXPECT_FALSE(f.store.AddMacro(0, 0, L"New Macro"));
    // Unchanged sizes and file text show that no half-made group or macro stays behind when its
    // guid cannot be created.
    EXPECT_EQ(f.store.m_groups.size(), 2u);
    EXPECT_EQ(f.store.m_groups[0].macros.size(), 2u);
    ExpectAligned(f.store);
    EXPECT_EQ(f.ConfigText(), before);
    ASSERT_EQ(f.platform.errors.size(), 2u);
    EXPECT_EQ(f.platform.errors[0].text, L"generate guid failed!");
}

}  // namespace
