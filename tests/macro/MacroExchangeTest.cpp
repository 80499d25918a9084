// Exchange files and legacy macro files.
#include "MacroTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using nlohmann::json;

namespace {

// Runs group export and import on a store that works on a real config file in a test folder, with
// the file dialogs answered from a script. A test queues a choice on the fake platform and then
// calls the store, which takes its path and filter from that choice. Afterwards the test compares
// the groups in memory, the JSON document, the file on disk and the error messages shown. The
// later tests build legacy files byte by byte, and check how key codes are translated for the
// keyboard layout set in the store.
std::wstring Fixture(const char* name)
{
    const std::string path = std::string(MACRO_FIXTURES) + "/" + name;
    // Widens byte by byte without decoding, which is right for ASCII paths.
    return std::wstring(path.begin(), path.end());
}

// Builds the answer a file dialog would give: full path, file title and filter number. In these
// tests filter 1 goes with JSON exchange files and filter 2 with legacy .dat files.
MacroFileChoice Choice(const std::wstring& path, int filter = 1)
{
    // For "C:\a\b.dat" the title is "b.dat". A path without a separator is its own title, and that
    // case is tested first because npos must not enter the substr arithmetic.
    const size_t slash = path.find_last_of(L"\\/");
    return {path, slash == std::wstring::npos ? path : path.substr(slash + 1), filter};
}

// The legacy text of one macro image given as byte offsets and values.
std::wstring DatMacro(std::initializer_list<std::pair<size_t, uint8_t>> bytes)
{
    // Bytes not listed stay zero. Offsets must be below 14283, as operator[] does not check them.
    std::vector<uint8_t> image(14283, 0);
    for (const auto& [at, value] : bytes)
        image[at] = value;
    std::wstring text;
    wchar_t field[8];
    for (uint8_t b : image) {
        // Three decimal digits per byte with no separator: 'L' is 76 and becomes "076". The fixed
        // width is what lets a reader find byte n at character 3n, and 255 still fits.
        swprintf(field, 8, L"%03u", b);
        text += field;
    }
    return text;
}

// Two groups, at positions 0 and 1, the second without macros. A successful import therefore
// leaves three groups and a refused one leaves two, which is what the tests count.
struct ExchangeStore : StoreFixture {
    ExchangeStore()
    {
        MacroRecord bound = MakeMacro(L"M-11", L"Bound", {{4, 1, 10}, {4, 2, 20}});
        // A binding count other than zero, plus a binding entry, gives the export test something
        // that has to be stripped.
        bound.bindKeys = 2;
        bound.bindKeysInfo[L"Mouse"].push_back({L"MouseProfile1", L"Side"});
        WriteConfig(MakeDocument({MakeGroup(L"G-1", L"Group", {bound, MakeMacro(L"M-12", L"Plain")}),
                                  MakeGroup(L"G-2", L"Other")}));
        // The groups come in through the normal load, so memory, document and file start out in
        // step. EXPECT is used because the fatal ASSERT macros return from the function and cannot
        // stand in a constructor.
        EXPECT_EQ(store.LoadMacroConfig(), MacroLoadResult::Loaded);
    }
    void WriteDat(const std::string& name, const std::wstring& text) const
    {
        // Narrows each character to one byte, so the text given here must be ASCII.
        std::string bytes(text.begin(), text.end());
        folder.Write(name, bytes);
    }
};

TEST(MacroExchange, ExportedGroupHasNoBindingsAndImportsAsANewGroup)
{
    ExchangeStore f;
    // The choice must be queued before the call; with none queued the dialog counts as cancelled.
    f.platform.exportChoices.push_back(Choice(f.folder.Path("Group.Macro.Config")));
    ASSERT_TRUE(f.store.ExportMacroGroup(0, nullptr));
    const json exported = json::parse(f.folder.Read("Group.Macro.Config"));
    EXPECT_EQ(exported["GrpGuid"], "G-1");
    for (const json& macro : exported["MacroInfo"]) {
        EXPECT_EQ(macro["BindKeys"], 0);
        // The key has to be absent, not merely an empty list.
        EXPECT_FALSE(macro.contains("BindKeysInfo"));
    }
    EXPECT_EQ(f.store.m_groups[0].macros[0].bindKeys, 2);  // the store keeps its bindings

    f.platform.importChoices.push_back(Choice(f.folder.Path("Group.Macro.Config")));
    // Position 1 inserts between the two groups, so the new group is at index 1 and "Other" moves
    // to index 2.
    ASSERT_TRUE(f.store.ImportMacroGroup(1, nullptr));
    ASSERT_EQ(f.store.m_groups.size(), 3u);
    const MacroGroup& imported = f.store.m_groups[1];
    // "Group" is already taken in the store, and the import comes in as "Group0".
    EXPECT_EQ(imported.name, L"Group0");
    EXPECT_NE(imported.guid, L"G-1");
    ASSERT_EQ(imported.macros.size(), 2u);
    // The group gets a new GUID but its macros keep theirs, so M-11 is now in two groups. Code
    // that looks a macro up by GUID alone cannot tell the two apart.
    EXPECT_EQ(imported.macros[0].guid, L"M-11");
    EXPECT_EQ(imported.macros[0].data.num, 2);
    EXPECT_TRUE(imported.macros[0].bindKeysInfo.empty());
    ExpectAligned(f.store);
    const json file = f.ConfigJson();
    EXPECT_EQ(file["MacroGrpInfo"][1]["bEncrypt"], 0);
    // The import is saved at once: disk and document agree without a separate save call.
    EXPECT_EQ(file, f.store.m_doc);
    EXPECT_TRUE(f.platform.errors.empty());
}

// The program reads back what it writes: no group that the macro file can
// hold is too large for the import, and a group of 500 macros (over 1.5
// million values) exports and imports again.
TEST(MacroExchange, ALargeGroupImportsItsOwnExport)
{
    const JsonLimits file = MacroConfigLimits(), exchange = MacroExchangeLimits();
    EXPECT_GE(exchange.maxBytes, file.maxBytes);
    EXPECT_GE(exchange.maxValues, file.maxValues);
    EXPECT_GE(exchange.maxDepth, file.maxDepth);

    StoreFixture f;
    std::vector<MacroRecord> macros;
    // One step is enough for size, because the code array has 500 entries however few steps are
    // used.
    for (int i = 0; i < 500; ++i)
        macros.push_back(MakeMacro(L"M-" + std::to_wstring(i), L"m", {{4, 1, 10}}));
    json doc = json::object();
    // Indexing a missing key creates a null, which push_back then turns into an array.
    doc["MacroGrpInfo"].push_back(GroupToJson(MacroGroup(L"G-1", L"Big", std::move(macros))));
    f.WriteConfig(doc);
    ASSERT_EQ(f.store.LoadMacroConfig(), MacroLoadResult::Loaded);
    f.platform.exportChoices.push_back(Choice(f.folder.Path("Big.Macro.Config")));
    ASSERT_TRUE(f.store.ExportMacroGroup(0, nullptr));
    f.platform.importChoices.push_back(Choice(f.folder.Path("Big.Macro.Config")));
    // One group exists, so position 1 is the end and the copy lands at index 1.
    ASSERT_TRUE(f.store.ImportMacroGroup(1, nullptr));
    ASSERT_EQ(f.store.m_groups.size(), 2u);
    EXPECT_EQ(f.store.m_groups[1].macros.size(), 500u);
    EXPECT_TRUE(f.platform.errors.empty());
}

// Reads a stored file rather than one exported moments before. A format change made to the writer
// and the reader together would pass the round trips above but fail here.
TEST(MacroExchange, SampleExchangeFileImports)
{
    ExchangeStore f;
    f.platform.importChoices.push_back(Choice(Fixture("Sample.Macro.Config")));
    ASSERT_TRUE(f.store.ImportMacroGroup(99, nullptr));  // past the end: appended
    const MacroGroup& shared = f.store.m_groups.back();
    EXPECT_EQ(shared.name, L"Shared");
    ASSERT_EQ(shared.macros.size(), 2u);
    EXPECT_EQ(shared.macros[0].name, L"Hello");
    EXPECT_EQ(shared.macros[0].data.num, 6);
    EXPECT_EQ(shared.macros[1].data.rptType, kLoopUntilClick);
    ExpectAligned(f.store);
}

TEST(MacroExchange, ExportCancelledOrUnwritable)
{
    ExchangeStore f;
    EXPECT_FALSE(f.store.ExportMacroGroup(0, nullptr));  // dialog cancelled
    EXPECT_TRUE(f.platform.errors.empty());
    // A directory with the target's name makes the write fail without depending on file
    // permissions.
    std::filesystem::create_directories(std::filesystem::path(f.folder.Path("Taken.Macro.Config")));
    f.platform.exportChoices.push_back(Choice(f.folder.Path("Taken.Macro.Config")));
    EXPECT_FALSE(f.store.ExportMacroGroup(0, nullptr));
    // Exactly one message: the cancelled dialog before it added none.
    ASSERT_EQ(f.platform.errors.size(), 1u);
    EXPECT_EQ(f.platform.errors[0].text, f.store.m_notices.exportFailed);
    // Groups 0 and 1 exist, so 7 is out of range and is refused too.
    EXPECT_FALSE(f.store.ExportMacroGroup(7, nullptr));
}

TEST(MacroExchange, BadImportsShowTheImportErrorAndChangeNothing)
{
    const json good = GroupToJson(MakeGroup(L"G-X", L"Good", {MakeMacro(L"M-X", L"A")}));
    json noName = good;
    noName.erase("GrpName");
    json badMacro = good;
    // Removing one entry from the 500 codes makes the array the wrong length, which spoils the
    // import of the whole group.
    badMacro["MacroInfo"][0]["macData"]["macVal"].erase(0);
    json noGuidMacro = good;
    // The first macro stays good; one bad macro beside it is enough to refuse the file.
    noGuidMacro["MacroInfo"].push_back(json::object());
    struct Case {
        const char* what;
        std::string text;
        int filter;
    };
    const Case cases[] = {
        {"no GrpName", noName.dump(), 1},
        {"a macro with 499 codes", badMacro.dump(), 1},
        {"an empty macro object", noGuidMacro.dump(), 1},
        {"not JSON", "[Init]\nDAT_VER=3\n", 1},
        {"an array", "[]", 1},
        {"legacy version 2", "[Init]\r\nDAT_VER=2\r\n[Macros]\r\nmacroNum=0\r\n", 2},
    };
    for (const Case& c : cases) {
        // A fresh store per case keeps the error count at one and stops one case from affecting
        // the next.
        ExchangeStore f;
        const std::string before = f.ConfigText();
        // The same .dat name serves both formats, since the filter decides how the content is
        // read, not the extension.
        f.folder.Write("Macros.dat", c.text);
        f.platform.importChoices.push_back(Choice(f.folder.Path("Macros.dat"), c.filter));
        EXPECT_FALSE(f.store.ImportMacroGroup(0, nullptr)) << c.what;
        ASSERT_EQ(f.platform.errors.size(), 1u) << c.what;
        EXPECT_EQ(f.platform.errors[0].text, L"ImportErr") << c.what;
        EXPECT_EQ(f.store.m_groups.size(), 2u) << c.what;
        ExpectAligned(f.store);
        EXPECT_EQ(f.ConfigText(), before) << c.what;
    }
    ExchangeStore f;
    EXPECT_FALSE(f.store.ImportMacroGroup(0, nullptr));  // cancelled
    f.platform.importChoices.push_back(Choice(f.folder.Path("missing.Macro.Config")));
    // A chosen file that does not exist fails silently, unlike one whose content is bad.
    EXPECT_FALSE(f.store.ImportMacroGroup(0, nullptr));
    EXPECT_TRUE(f.platform.errors.empty());
}

TEST(MacroExchange, SampleLegacyFileImportsThroughTheKeyboardLayout)
{
    ExchangeStore f;
    // Has to be set before the import, because virtual keys are turned into key codes while the
    // file is read and the result is what gets stored.
    f.store.m_langIndex = 4;  // German: Y and Z change places
    f.platform.importChoices.push_back(Choice(Fixture("Sample.dat"), 2));
    ASSERT_TRUE(f.store.ImportMacroGroup(0, nullptr));
    ASSERT_EQ(f.store.m_groups.size(), 3u);
    const MacroGroup& group = f.store.m_groups[0];
    EXPECT_EQ(group.name, L"Sample");
    ASSERT_EQ(group.macros.size(), 2u);
    const MacroRecord& hi = group.macros[0];
    EXPECT_EQ(hi.name, L"Hi");
    EXPECT_EQ(hi.bindKeys, 0);
    // Two keys make four steps, a press and a release apiece, so the second key starts at index 2.
    EXPECT_EQ(hi.data.num, 4);
    EXPECT_EQ(hi.data.macRpt, 2);
    EXPECT_EQ(hi.data.macVal[0], 0x0B);  // H
    EXPECT_EQ(hi.data.macSta[0], 1);
    EXPECT_EQ(hi.data.macDly[0], 10000u);
    EXPECT_EQ(hi.data.macVal[2], 0x0C);  // I
    EXPECT_EQ(hi.data.name[0], 0);       // only what the macro file carries
    const MacroRecord& click = group.macros[1];
    EXPECT_EQ(click.data.macVal[0], 0xF1);  // left button
    EXPECT_EQ(click.data.rptType, kLoopUntilRelease);
    EXPECT_EQ(f.store.m_locked, 0);
    ExpectAligned(f.store);
    EXPECT_EQ(f.ConfigJson(), f.store.m_doc);
}

TEST(MacroExchange, LegacyLockAndMacroCount)
{
    ExchangeStore f;
    // Offset 63 carries the step count, here 1. Offset 88 is the second byte of the first delay,
    // so 0x27 there reads back as 0x2700, or 9984.
    const std::wstring macro = DatMacro({{0, 'L'}, {63, 1}, {81, 1}, {82, 0x41}, {88, 0x27}});
    // MacMd5 set to the text "MacMd5" locks the store, while "other" further down leaves it open.
    // The count of 100000 is far above the two macros present and must not produce empty ones.
    std::wstring locked = L"[Init]\r\nDAT_VER=3\r\nMacMd5=MacMd5\r\n[Macros]\r\nmacroNum=100000\r\n";
    locked += L"0=" + macro + L"\r\n1=" + macro + L"\r\n";
    f.WriteDat("Locked.dat", locked);
    f.platform.importChoices.push_back(Choice(f.folder.Path("Locked.dat"), 2));
    ASSERT_TRUE(f.store.ImportMacroGroup(5, nullptr));
    EXPECT_EQ(f.store.m_locked, 1);
    ASSERT_EQ(f.store.m_groups.size(), 3u);
    // The text has no group name; it is taken from the file title without its extension.
    EXPECT_EQ(f.store.m_groups[2].name, L"Locked");
    ASSERT_EQ(f.store.m_groups[2].macros.size(), 2u);  // only the macros the file holds
    EXPECT_EQ(f.store.m_groups[2].macros[1].data.macDly[0], 0x2700u);
    // Both macros have identical bytes, so different GUIDs show that they are made on import.
    EXPECT_NE(f.store.m_groups[2].macros[0].guid, f.store.m_groups[2].macros[1].guid);
    f.store.SelectMacro(0, 1);
    // The refused step is for "Plain" in the first group, not for the imported one: the lock
    // covers the whole store.
    EXPECT_FALSE(f.store.InsertStep(0, 1, 0, {4, L"A", 1, 10}));

    // A negative count is read as no macros, and the import still succeeds with an empty group.
    std::wstring open = L"[Init]\r\nDAT_VER=3\r\nMacMd5=other\r\n[Macros]\r\nmacroNum=-4\r\n";
    f.WriteDat("Open.dat", open);
    f.platform.importChoices.push_back(Choice(f.folder.Path("Open.dat"), 2));
    ASSERT_TRUE(f.store.ImportMacroGroup(0, nullptr));
    // Importing an open file lifts the lock left by the earlier one.
    EXPECT_EQ(f.store.m_locked, 0);
    EXPECT_TRUE(f.store.m_groups[0].macros.empty());
    // The import at position 0 pushed the first group to index 1, so this is the same macro
    // "Plain" that refused a step above.
    f.store.SelectMacro(1, 1);
    EXPECT_TRUE(f.store.InsertStep(1, 1, 0, {4, L"A", 1, 10}));
}

// An empty macro line is skipped; the macros after it are still read.
TEST(MacroExchange, LegacyEmptyMacroLineIsSkipped)
{
    ExchangeStore f;
    std::wstring dat = L"[Init]\r\nDAT_VER=3\r\n[Macros]\r\nmacroNum=3\r\n";
    dat += L"0=" + DatMacro({{63, 1}, {81, 1}, {82, 0x41}}) + L"\r\n1=\r\n2=" +
           DatMacro({{63, 2}, {81, 1}, {82, 0x42}}) + L"\r\n";
    f.WriteDat("Gap.dat", dat);
    f.platform.importChoices.push_back(Choice(f.folder.Path("Gap.dat"), 2));
    ASSERT_TRUE(f.store.ImportMacroGroup(5, nullptr));
    ASSERT_EQ(f.store.m_groups.size(), 3u);
    ASSERT_EQ(f.store.m_groups[2].macros.size(), 2u);
    // Step counts 1 and 2 identify the entries 0 and 2 of the file; the survivors close up and
    // leave no gap in the group.
    EXPECT_EQ(f.store.m_groups[2].macros[0].data.num, 1);
    EXPECT_EQ(f.store.m_groups[2].macros[1].data.num, 2);
}

TEST(MacroExchange, LegacyFileChosenAsExchangeFileIsReadAsJson)
{
    ExchangeStore f;
    f.platform.importChoices.push_back(Choice(Fixture("Sample.dat"), 1));
    EXPECT_FALSE(f.store.ImportMacroGroup(0, nullptr));
    ASSERT_EQ(f.platform.errors.size(), 1u);
    EXPECT_EQ(f.store.m_groups.size(), 2u);
}

TEST(MacroExchange, LegacyKeyboardLayouts)
{
    struct Case {
        int language;
        uint8_t vk, usage;
    };
    // Usages name key positions. The virtual key for A gives 0x04 in language 1 but 0x14, where a
    // US board has Q, in language 2. Z gives 0x1C, the place of Y, in language 4.
    const Case cases[] = {
        {1, 0x41, 0x04}, {2, 0x41, 0x14}, {4, 0x5A, 0x1C}, {4, 0x59, 0x1D}, {3, 0xBB, 0x38},
        {7, 0xBD, 0x56}, {15, 0xBF, 0x2E}, {16, 0xDB, 0x2E}, {21, 0xDB, 0x2E}, {20, 0x4D, 0x10},
        {22, 0xDF, 0x2E}, {18, 0xDF, 0x55}, {0, 0xDF, 0xDF}, {9, 0xBB, 0x2F}, {5, 0xDC, 0x35},
        {1, 0x70, 0x3A}, {1, 0x87, 0x73}, {1, 0x61, 0x59}, {1, 0x0D, 0x28},
        // Layouts without a table of their own keep the US layout's.
        {8, 0x41, 0x04}, {8, 0x0D, 0x28}, {23, 0x41, 0x04}, {28, 0x31, 0x1E}, {99, 0x41, 0x04},
    };
    MacroStore store;
    for (const Case& c : cases) {
        store.m_langIndex = c.language;
        // The cast makes the key print as a number; a uint8_t would be streamed as a character.
        EXPECT_EQ(store.VkToHidUsage(c.vk), c.usage) << c.language << " " << int(c.vk);
    }
    for (int language = 0; language <= 28; ++language) {
        store.m_langIndex = language;
        EXPECT_EQ(store.VkToHidUsage(0x07), 0x07) << language;
        // These values do not depend on the layout. 0xF0 becomes 0xF1, the left button code that
        // the sample import checks.
        EXPECT_EQ(store.VkToHidUsage(0xF0), 0xF1) << language;
        EXPECT_EQ(store.VkToHidUsage(0xF1), 0xF3) << language;
        EXPECT_EQ(store.VkToHidUsage(0xF2), 0xF2) << language;
    }
}

}  // namespace
