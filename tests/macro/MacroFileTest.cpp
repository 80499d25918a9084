// The macro file: round trips, damaged files, saving and the reset.
#include "MacroTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

using nlohmann::json;

namespace {

// Checks how the store loads, rebuilds, saves and resets its macro file on a real disk folder. A
// test writes a config file, loads it into groups and a JSON document, acts on the store, and then
// compares memory, document, file bytes and reported errors. Saving writes the document, so a test
// that sets the groups directly has to rebuild the document first. Files that cannot be used are
// kept under a .bad name and the reset keeps a .bak copy, and the tests compare these with the
// original content.
std::string ShippedFactory()
{
    // The path is relative, so the tests must run from the folder that holds res. Binary mode
    // keeps line endings as they are, which the byte comparisons need.
    std::ifstream in("res/MacroSkev/MacroDataReset/macroConfigReset.json", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The devices are added as B, then A, so that a writer keeping insertion order would fail the name
// order check. The three bindings match the count of 3.
MacroRecord BoundMacro()
{
    MacroRecord macro = MakeMacro(L"M-BOUND", L"Bound", {{4, 1, 10}, {4, 2, 20}});
    macro.bindKeys = 3;
    macro.bindKeysInfo[L"Mouse B"].push_back({L"MouseProfile2", L"Left"});
    macro.bindKeysInfo[L"Mouse A"].push_back({L"MouseProfile1", L"Side"});
    macro.bindKeysInfo[L"Mouse A"].push_back({L"MouseProfile3", L"Wheel"});
    return macro;
}

TEST(MacroFile, ShippedFilesLoadAndSaveByteForByte)
{
    const std::string factory = ShippedFactory();
    // A file that could not be opened reads as empty and is caught here, before two empty texts
    // could compare equal.
    ASSERT_FALSE(factory.empty());
    std::ifstream sample("res/MacroSkev/MacroData/macroConfig.json", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(sample), {}), factory);

    StoreFixture f;
    f.WriteConfig(factory);
    EXPECT_EQ(f.store.LoadMacroConfig(), MacroLoadResult::Loaded);
    ASSERT_EQ(f.store.m_groups.size(), 2u);
    EXPECT_EQ(f.store.m_groups[0].name, L"Office");
    EXPECT_EQ(f.store.m_groups[1].macros.size(), 2u);
    // The first save writes the document as loaded. The second, after the rebuild, writes one made
    // from the groups, which shows that memory holds what the shipped file needs.
    ASSERT_TRUE(f.store.SaveMacroConfig());
    EXPECT_EQ(f.ConfigText(), factory);
    f.store.RebuildMacroJson();
    ASSERT_TRUE(f.store.SaveMacroConfig());
    EXPECT_EQ(f.ConfigText(), factory);
    EXPECT_TRUE(f.platform.errors.empty());
}

TEST(MacroFile, WrittenObjectsKeepTheirKeysInByteOrder)
{
    StoreFixture f;
    f.store.m_groups = {MakeGroup(L"G-1", L"Group", {BoundMacro()})};
    f.store.RebuildMacroJson();
    ASSERT_TRUE(f.store.SaveMacroConfig());
    const std::string text = f.ConfigText();
    // The closing quote is part of the search, so "BindKeys" does not match "BindKeysInfo". With
    // one group and one macro the first hit is the right one.
    auto at = [&](const char* key) { return text.find(std::string("\"") + key + "\""); };
    EXPECT_LT(at("GrpGuid"), at("GrpName"));
    EXPECT_LT(at("GrpName"), at("MacroInfo"));
    EXPECT_LT(at("BindKeys"), at("BindKeysInfo"));
    EXPECT_LT(at("BindKeysInfo"), at("MacroGuid"));
    EXPECT_LT(at("MacroGuid"), at("MacroName"));
    // Byte order puts capitals before small letters: 'M' is 0x4D and 'm' is 0x6D, so macData comes
    // after the Macro keys.
    EXPECT_LT(at("MacroName"), at("macData"));
    // Pins the CRLF line ends and the indentation of four spaces.
    EXPECT_NE(text.find("\r\n    \"MacroGrpInfo\": ["), std::string::npos);

    // Bindings are written device by device in name order and read back.
    const json doc = f.ConfigJson();
    const json& devices = doc["MacroGrpInfo"][0]["MacroInfo"][0]["BindKeysInfo"];
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(NameFromJson(devices[0]["BindDeviceName"]), L"Mouse A");
    // Devices are sorted, but bindings within a device keep the order they were added in:
    // MouseProfile3 went in second.
    EXPECT_EQ(devices[0]["BindKeysData"][1]["Config"], "MouseProfile3");
    // A second store starts empty, so what it holds can only have come from the file.
    MacroStore reloaded;
    reloaded.SetPaths(f.store.m_configPath, L"");
    EXPECT_EQ(reloaded.LoadMacroConfig(), MacroLoadResult::Loaded);
    const MacroRecord& back = reloaded.m_groups[0].macros[0];
    EXPECT_EQ(back.bindKeys, 3);
    EXPECT_EQ(back.bindKeysInfo.at(L"Mouse A")[1].keyName, L"Wheel");
    EXPECT_EQ(back.data.num, 2);
}

TEST(MacroFile, RebuildDropsWhatMemoryDoesNotHold)
{
    StoreFixture f;
    json doc = MakeDocument({MakeGroup(L"G-1", L"One", {MakeMacro(L"M-1", L"A")}), MakeGroup(L"G-2", L"Empty")});
    // Plants content that loads without complaint but has no place in the groups: a group flag, an
    // empty macro list and an unknown top-level key.
    doc["MacroGrpInfo"][0]["bEncrypt"] = 0;
    doc["MacroGrpInfo"][1]["MacroInfo"] = json::array();
    doc["Extra"] = 1;
    f.WriteConfig(doc);
    ASSERT_EQ(f.store.LoadMacroConfig(), MacroLoadResult::Loaded);
    f.store.RebuildMacroJson();
    const json& rebuilt = f.store.m_doc;
    EXPECT_FALSE(rebuilt.contains("Extra"));
    EXPECT_FALSE(rebuilt["MacroGrpInfo"][0].contains("bEncrypt"));
    EXPECT_FALSE(rebuilt["MacroGrpInfo"][0]["MacroInfo"][0].contains("BindKeysInfo"));
    // A group without macros is written without the key, so the empty list from the file is gone
    // after a rebuild.
    EXPECT_FALSE(rebuilt["MacroGrpInfo"][1].contains("MacroInfo"));

    f.store.m_groups.clear();
    f.store.RebuildMacroJson();
    // Without groups the document is a bare object; there is no empty MacroGrpInfo list.
    EXPECT_EQ(f.store.m_doc, json::object());
}

TEST(MacroFile, OptionalKeysAndOutOfRangeCountsLoad)
{
    StoreFixture f;
    json doc = MakeDocument({MakeGroup(L"G-1", L"Named", {MakeMacro(L"M-1", L"A", {{4, 1, 10}})}),
                             MakeGroup(L"G-2", L"No macros")});
    // The reference points into doc, so the changes through it are part of what is written below.
    json& macro = doc["MacroGrpInfo"][0]["MacroInfo"][0];
    macro.erase("BindKeys");
    macro.erase("MacroName");
    // Counts beyond the capacity are cut back on load: 65535 becomes 500 and 200 becomes 5. Left
    // as they are, they would send loops past the end of the step data.
    macro["macData"]["num"] = 65535;
    macro["macData"]["numLed"] = 200;
    // A missing name loads as an empty one. A name of the wrong type is different and drops the
    // group, as the damage tests below show.
    doc["MacroGrpInfo"][1].erase("GrpName");
    f.WriteConfig(doc);
    // Neither the missing keys nor the large counts are damage, so the result is Loaded and not
    // Repaired.
    ASSERT_EQ(f.store.LoadMacroConfig(), MacroLoadResult::Loaded);
    ASSERT_EQ(f.store.m_groups.size(), 2u);
    const MacroRecord& loaded = f.store.m_groups[0].macros[0];
    EXPECT_EQ(loaded.bindKeys, 0);
    EXPECT_TRUE(loaded.name.empty());
    EXPECT_EQ(loaded.data.num, 500);
    EXPECT_EQ(loaded.data.numLed, 5);
    EXPECT_TRUE(f.store.m_groups[1].name.empty());
    EXPECT_TRUE(f.store.m_groups[1].macros.empty());
}

TEST(MacroFile, NamesOutsideTheBasicPlaneSurviveTheFile)
{
    StoreFixture f;
    // The second character is outside the basic plane and takes two UTF-16 units, 0xD83C and
    // 0xDFAE. Losing either one would break the name.
    const std::wstring name = L"宏 \xD83C\xDFAE";
    f.store.m_groups = {MakeGroup(L"G-1", name, {MakeMacro(L"M-1", name)})};
    f.store.RebuildMacroJson();
    ASSERT_TRUE(f.store.SaveMacroConfig());
    // Names are stored as decimal code units, so the first half of the pair appears in the file as
    // a plain number.
    EXPECT_NE(f.ConfigText().find("55356"), std::string::npos);  // 0xD83C
    MacroStore reloaded;
    reloaded.SetPaths(f.store.m_configPath, L"");
    reloaded.LoadMacroConfig();
    EXPECT_EQ(reloaded.m_groups[0].name, name);
    EXPECT_EQ(reloaded.m_groups[0].macros[0].name, name);
}

TEST(MacroFile, MissingFileLeavesTheStoreAndTheFirstEditCreatesFolderAndFile)
{
    StoreFixture f;
    // A missing file is a normal first start: no message is shown and nothing is created until an
    // edit has something to save.
    EXPECT_EQ(f.store.LoadMacroConfig(), MacroLoadResult::Missing);
    EXPECT_TRUE(f.store.m_groups.empty());
    EXPECT_TRUE(f.platform.errors.empty());
    EXPECT_FALSE(f.Exists("MacroData"));
    ASSERT_TRUE(f.store.NewMacroGroup(L"New Group", 0));
    ASSERT_TRUE(f.Exists("MacroData/macroConfig.json"));
    // The temporary file used while saving must be gone once the save has succeeded.
    EXPECT_FALSE(f.Exists("MacroData/macroConfig.json.tmp"));
    EXPECT_EQ(NameFromJson(f.ConfigJson()["MacroGrpInfo"][0]["GrpName"]), L"New Group");
}

TEST(MacroFile, FileThatCannotBeReadIsMovedAsideAndNeverOverwritten)
{
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"does not parse", "{\"MacroGrpInfo\": [ {\"GrpGuid\": "},
        {"empty", ""},
        {"an array", "[1, 2]"},
        {"group list not an array", "{\"MacroGrpInfo\": 7}"},
        {"nested too deep", std::string(200, '[') + std::string(200, ']')},
    };
    for (const Case& c : cases) {
        StoreFixture f;
        // Gives the store a group beforehand, so that the emptying on a damaged load can be seen.
        f.store.m_groups = {MakeGroup(L"G-OLD", L"In memory")};
        f.WriteConfig(c.text);
        EXPECT_EQ(f.store.LoadMacroConfig(), MacroLoadResult::Damaged) << c.what;
        EXPECT_TRUE(f.store.m_groups.empty()) << c.what;
        ASSERT_EQ(f.platform.errors.size(), 1u) << c.what;
        EXPECT_EQ(f.platform.errors[0].text, f.store.m_notices.fileDamaged);
        // The unreadable text is kept unchanged, byte for byte, so the user can still recover
        // something from it.
        EXPECT_EQ(f.folder.Read("MacroData/macroConfig.json.bad"), c.text) << c.what;
        // Later edits write a new file beside it.
        ASSERT_TRUE(f.store.NewMacroGroup(L"New Group", 0)) << c.what;
        EXPECT_EQ(f.folder.Read("MacroData/macroConfig.json.bad"), c.text) << c.what;
        // The new file starts from nothing: it holds the new group alone, not the one that was in
        // memory before the load.
        EXPECT_EQ(f.ConfigJson()["MacroGrpInfo"].size(), 1u) << c.what;
    }
}

TEST(MacroFile, OversizedFileIsRefusedQuicklyAndKept)
{
    StoreFixture f;
    f.WriteConfig(std::string("{\"MacroGrpInfo\": ["));
    // Growing the file on disk fills it with zeros, which gives a size one byte over the limit
    // without writing that much text.
    std::filesystem::resize_file(std::filesystem::path(f.folder.Path("MacroData/macroConfig.json")),
                                 MacroConfigLimits().maxBytes + 1);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(f.store.LoadMacroConfig(), MacroLoadResult::Damaged);
    // Allows five seconds, a bound that reading and parsing at length would risk breaking.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    // The whole file is kept under the new name, including the part beyond the limit.
    EXPECT_EQ(std::filesystem::file_size(std::filesystem::path(f.folder.Path("MacroData/macroConfig.json.bad"))),
              MacroConfigLimits().maxBytes + 1);
}

TEST(MacroFile, DamagedGroupsAndMacrosAreLeftOutOfMemoryAndDocumentAlike)
{
    const json good = GroupToJson(MakeGroup(L"G-GOOD", L"Good", {MakeMacro(L"M-1", L"A"), MakeMacro(L"M-2", L"B")}));
    // The damaged group sits between two good ones, so a loader that stops at the damage or shifts
    // its indices is caught by the counts on either side.
    struct Case {
        const char* what;
        std::function<void(json&)> damage;  // applied to the middle group
        std::vector<size_t> macrosLeft;     // per group kept
    };
    // Damage to a group's identity or name removes the group, giving {2, 2}. Damage to a macro
    // removes that macro, giving {2, 1, 2}. A macro list of the wrong type empties the group but
    // keeps it, giving {2, 0, 2}.
    const Case cases[] = {
        {"group without GUID", [](json& g) { g.erase("GrpGuid"); }, {2, 2}},
        {"group not an object", [](json& g) { g = 5; }, {2, 2}},
        {"macro with 499 states", [](json& g) { g["MacroInfo"][0]["macData"]["macSta"].erase(0); }, {2, 1, 2}},
        {"macro without GUID", [](json& g) { g["MacroInfo"][1].erase("MacroGuid"); }, {2, 1, 2}},
        {"null macro", [](json& g) { g["MacroInfo"][1] = nullptr; }, {2, 1, 2}},
        {"bad binding", [](json& g) { g["MacroInfo"][0]["BindKeysInfo"] = {{{"BindKeysData", {{{"Config", 1}}}}}}; },
         {2, 1, 2}},
        {"macro list not an array", [](json& g) { g["MacroInfo"] = "x"; }, {2, 0, 2}},
        {"group name holds texts", [](json& g) { g["GrpName"] = {"x"}; }, {2, 2}},
    };
    for (const Case& c : cases) {
        StoreFixture f;
        json middle = good;
        middle["GrpGuid"] = "G-MID";
        c.damage(middle);
        // The same group stands on both sides with the same GUID. Duplicate GUIDs are not damage,
        // as the second load below returns Loaded.
        json doc = {{"MacroGrpInfo", {good, middle, good}}};
        const std::string original = MacroFileText(doc);
        f.WriteConfig(original);
        EXPECT_EQ(f.store.LoadMacroConfig(), MacroLoadResult::Repaired) << c.what;
        ASSERT_EQ(f.store.m_groups.size(), c.macrosLeft.size()) << c.what;
        for (size_t g = 0; g < c.macrosLeft.size(); ++g)
            EXPECT_EQ(f.store.m_groups[g].macros.size(), c.macrosLeft[g]) << c.what;
        ExpectAligned(f.store);
        // The copy is of the file as it was before the repair, so the entries left out are not
        // lost.
        EXPECT_EQ(f.folder.Read("MacroData/macroConfig.json.bad"), original) << c.what;
        // The repaired document is saved during the load itself, which is why the next load is
        // clean.
        EXPECT_EQ(f.ConfigJson(), f.store.m_doc) << c.what;
        ASSERT_EQ(f.platform.errors.size(), 1u) << c.what;
        EXPECT_EQ(f.platform.errors[0].text, f.store.m_notices.fileRepaired);
        // The next load finds nothing to repair.
        MacroStore again;
        again.SetPaths(f.store.m_configPath, L"");
        EXPECT_EQ(again.LoadMacroConfig(), MacroLoadResult::Loaded) << c.what;
    }
}

TEST(MacroFile, DocumentEditsOutsideTheDocumentWriteNothing)
{
    StoreFixture f;
    f.WriteConfig(MakeDocument({MakeGroup(L"G-1", L"One", {MakeMacro(L"M-1", L"A")})}));
    ASSERT_EQ(f.store.LoadMacroConfig(), MacroLoadResult::Loaded);
    const std::string before = f.ConfigText();
    const json doc = f.store.m_doc;
    // Gives the save a macro to write, so the refusals below come from the indices.
    f.store.m_current = MakeMacro(L"M-X", L"X");
    // One group with one macro exists, so (0, 0) is the sole valid pair. The calls step past the
    // macros, past the groups and below zero.
    EXPECT_FALSE(f.store.SaveMacroToJson(0, 1));
    EXPECT_FALSE(f.store.SaveMacroToJson(1, 0));
    EXPECT_FALSE(f.store.SaveMacroToJson(-1, 0));
    EXPECT_FALSE(f.store.AddMacro(3, 0, L"Y"));
    EXPECT_FALSE(f.store.AddMacro(-1, 0, L"Y"));
    // Writing to a JSON array past its end fills the gap with nulls, so the index has to be
    // checked before the document is touched.
    EXPECT_EQ(f.store.m_doc, doc);  // no nulls padded in
    EXPECT_EQ(f.ConfigText(), before);
}

TEST(MacroFile, FailedSaveIsReportedAndKeepsTheOldFile)
{
    StoreFixture f;
    // A file under the folder's name keeps the folder from being created, so the save fails before
    // it can write.
    f.folder.Write("MacroData", "a file where the folder should be");
    // The document is set directly because it is what a save writes; the groups play no part here.
    f.store.m_doc = MakeDocument({MakeGroup(L"G-1", L"One")});
    EXPECT_FALSE(f.store.SaveMacroConfig());
    ASSERT_EQ(f.platform.errors.size(), 1u);
    EXPECT_EQ(f.platform.errors[0].text, f.store.m_notices.saveFailed);
    EXPECT_EQ(f.folder.Read("MacroData"), "a file where the folder should be");
}

TEST(MacroFile, ResetReplacesTheFileByTheFactoryFileAfterABackup)
{
    StoreFixture f;
    const std::string mine = MacroFileText(MakeDocument({MakeGroup(L"G-MINE", L"Mine")}));
    f.WriteConfig(mine);
    std::filesystem::create_directories(std::filesystem::path(f.folder.Path("MacroDataReset")));
    f.folder.Write("MacroDataReset/macroConfigReset.json", ShippedFactory());
    ASSERT_EQ(f.store.LoadMacroConfig(), MacroLoadResult::Loaded);
    ASSERT_TRUE(f.store.ResetMacroConfig());
    // The backup is the user's file exactly as it was, not a version written again from memory.
    EXPECT_EQ(f.folder.Read("MacroData/macroConfig.json.bak"), mine);
    EXPECT_EQ(f.ConfigText(), ShippedFactory());
    ASSERT_EQ(f.store.m_groups.size(), 2u);
    EXPECT_EQ(f.store.m_groups[0].name, L"Office");
    ExpectAligned(f.store);
}

TEST(MacroFile, ResetWithoutFactoryFileKeepsMemoryInTheBackupAndEmptiesTheFile)
{
    StoreFixture f;
    f.WriteConfig(MakeDocument({MakeGroup(L"G-1", L"One"), MakeGroup(L"G-2", L"Two")}));
    ASSERT_EQ(f.store.LoadMacroConfig(), MacroLoadResult::Loaded);
    // No factory file was put in place. That is not a failure: the reset succeeds and leaves an
    // empty store, unlike a damaged factory file, which stops it.
    ASSERT_TRUE(f.store.ResetMacroConfig());
    // Both groups must be in the backup, since the config file no longer has them.
    EXPECT_EQ(json::parse(f.folder.Read("MacroData/macroConfig.json.bak"))["MacroGrpInfo"].size(), 2u);
    EXPECT_FALSE(f.ConfigJson().contains("MacroGrpInfo"));
    EXPECT_TRUE(f.store.m_groups.empty());
}

TEST(MacroFile, ResetStopsWhenTheBackupCannotBeMade)
{
    StoreFixture f;
    const std::string mine = MacroFileText(MakeDocument({MakeGroup(L"G-MINE", L"Mine")}));
    f.WriteConfig(mine);
    // A directory under the backup's name blocks the copy. The factory file is present and good,
    // so the backup is the one thing that can stop this reset.
    std::filesystem::create_directories(std::filesystem::path(f.folder.Path("MacroData/macroConfig.json.bak")));
    std::filesystem::create_directories(std::filesystem::path(f.folder.Path("MacroDataReset")));
    f.folder.Write("MacroDataReset/macroConfigReset.json", ShippedFactory());
    ASSERT_EQ(f.store.LoadMacroConfig(), MacroLoadResult::Loaded);
    EXPECT_FALSE(f.store.ResetMacroConfig());
    // The backup comes before the replacement; in the other order the user's macros would be gone
    // by the time the copy failed.
    EXPECT_EQ(f.ConfigText(), mine);
    ASSERT_EQ(f.store.m_groups.size(), 1u);
    ASSERT_EQ(f.platform.errors.size(), 1u);
    EXPECT_EQ(f.platform.errors[0].text, f.store.m_notices.resetFailed);
}

// A factory file that is damaged replaces nothing: the user's file and
// groups stay, no backup is made, and the user is told.
TEST(MacroFile, ResetRefusesADamagedFactoryFile)
{
    const std::string factory = ShippedFactory();
    json badMacro = json::parse(factory);
    // Damages one macro and leaves the rest intact. In the user's own file this would be repaired
    // by leaving the macro out, but a factory file has to be sound throughout.
    badMacro["MacroGrpInfo"][1]["MacroInfo"][0]["macData"] = "not steps";
    const struct { const char* name; std::string text; } cases[] = {
        {"cut short", factory.substr(0, factory.size() / 2)},
        {"empty", ""},
        {"not an object", "[1, 2, 3]"},
        {"groups not a list", R"({"MacroGrpInfo": {"GrpGuid": "x"}})"},
        {"a damaged macro", MacroFileText(badMacro)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StoreFixture f;
        const std::string mine = MacroFileText(MakeDocument({MakeGroup(L"G-MINE", L"Mine")}));
        f.WriteConfig(mine);
        std::filesystem::create_directories(std::filesystem::path(f.folder.Path("MacroDataReset")));
        f.folder.Write("MacroDataReset/macroConfigReset.json", c.text);
        // Loading succeeds with the damaged factory file already in place; the damage comes to
        // light at the reset.
        ASSERT_EQ(f.store.LoadMacroConfig(), MacroLoadResult::Loaded);
        EXPECT_FALSE(f.store.ResetMacroConfig());
        EXPECT_EQ(f.ConfigText(), mine);
        ASSERT_EQ(f.store.m_groups.size(), 1u);
        EXPECT_EQ(f.store.m_groups[0].name, L"Mine");
        // The factory file is checked before the backup is made, so a refused reset leaves no
        // trace on disk.
        EXPECT_FALSE(std::filesystem::exists(f.folder.Path("MacroData/macroConfig.json.bak")));
        ASSERT_EQ(f.platform.errors.size(), 1u);
        EXPECT_EQ(f.platform.errors[0].text, f.store.m_notices.factoryDamaged);
    }
}

}  // namespace
