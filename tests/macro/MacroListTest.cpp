// The built-in macro lists and the macData object they share with the macro
// files.
#include "macro/MacroJson.h"
#include "macro/MacroRecording.h"
#include "macro/MacroStore.h"

#include "MacroTestSupport.h"
#include "base/Trace.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

using nlohmann::json;

namespace {

// Binary mode hands over the bytes as they are on disk, without turning CR LF into LF, which the
// byte comparison needs. A file that cannot be opened gives an empty string, so the comparison
// fails instead of crashing.
std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Builds the text of a list file from records, so that two lists can be compared as text, every
// written field at once. MacroInfo starts as an empty array, so an empty list still has the key.
std::string ListText(const std::vector<MacroRecord>& list)
{
    json doc = {{"MacroInfo", json::array()}};
    for (const MacroRecord& record : list)
        doc["MacroInfo"].push_back(MacroToJson(record));
    return MacroFileText(doc);
}

// What one read gave: the macros and the trace lines, in the order they came.
struct TracedList {
    std::vector<MacroRecord> list;
    std::vector<std::wstring> traces;
};

// Only what this thread traces: a worker must not trace.
TracedList ReadTraced(const std::function<std::vector<MacroRecord>()>& read)
{
    // Declared before the sink, which writes into it by reference, so that it outlives the sink.
    TracedList result;
    const DWORD thread = GetCurrentThreadId();
    ScopedTraceSink sink([&](const std::wstring& text) {
        EXPECT_EQ(GetCurrentThreadId(), thread) << text;
        result.traces.push_back(text);
    });
    result.list = read();
    return result;
}

TEST(MacroList, ShippedListsHoldTheBuiltInMacrosAndRoundTripByteForByte)
{
    struct Case {
        const char* path;
        std::vector<std::wstring> names;
    };
    const Case cases[] = {
        {"res/MouseSkev/OtherKeyMac.json", {L"Copy", L"Double Click", L"Fire Key"}},
        {"res/MouseSkev/ShortCutMac.json",
         {L"Paste", L"Cut", L"Select All", L"Undo", L"Redo", L"Save", L"Find", L"Show Desktop"}},
    };
    for (const Case& c : cases) {
        // Widens the path character by character, which holds for plain ASCII paths. The path is
        // relative, so the test has to run in the folder that contains res.
        const std::vector<MacroRecord> list = ReadMacroList(std::wstring(c.path, c.path + strlen(c.path)));
        // Stops here on a wrong count, because the loop below indexes names by the size of the
        // list.
        ASSERT_EQ(list.size(), c.names.size()) << c.path;
        for (size_t i = 0; i < list.size(); ++i) {
            EXPECT_EQ(list[i].name, c.names[i]);
            // The text form without braces: 32 hex digits and 4 hyphens.
            EXPECT_EQ(list[i].guid.size(), 36u);
            EXPECT_GT(list[i].data.num, 0);
            EXPECT_FALSE(MacroTooBig(list[i].data));
            EXPECT_EQ(list[i].bindKeys, 0);
        }
        // Equal bytes show that reading and writing back lose nothing and keep key order, number
        // format and line ends.
        EXPECT_EQ(ListText(list), ReadBytes(c.path)) << c.path;
    }
}

TEST(MacroList, BuiltInShortCutsAreKeyChords)
{
    // Paste: Ctrl down, V down, V up, Ctrl up.
    const std::vector<MacroRecord> list = ReadMacroList(L"res/MouseSkev/ShortCutMac.json");
    ASSERT_FALSE(list.empty());
    const MacroData& paste = list[0].data;
    ASSERT_EQ(paste.num, 4);
    // HID usages: 0xE0 is the left Ctrl key and 0x19 is V. State 1 is a press and 2 a release, so
    // V goes down and up while Ctrl is held.
    const uint8_t codes[] = {0xE0, 0x19, 0x19, 0xE0};
    const uint8_t states[] = {1, 1, 2, 2};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(paste.macVal[i], codes[i]);
        EXPECT_EQ(paste.macSta[i], states[i]);
    }
    EXPECT_EQ(paste.rptType, kLoopRepeatTimes);
    EXPECT_EQ(paste.macRpt, 1);
}

TEST(MacroList, DamagedListsGiveTheMacrosBeforeTheDamage)
{
    // Each damaged macro below is a copy of this one with a single change, so a lower count comes
    // from that change alone.
    const json good = MacroToJson(MakeMacro(L"G-1", L"One", {{4, 1, 10}}));
    json noData = good;
    noData.erase("macData");
    json shortArray = good;
    // Drops the last of the 500 entries and leaves 499.
    shortArray["macData"]["macSta"].erase(499);
    json badName = good;
    // A name is stored as an array of numbers, one for each UTF-16 unit, so a text inside the
    // array makes it unreadable.
    badName["MacroName"] = json::array({"x"});
    json noName = good;
    noName.erase("MacroName");

    struct Case {
        const char* what;
        std::string text;
        size_t count;
    };
    // The count is the number of macros before the first damaged one. In the first case a good
    // macro follows the damaged second one, yet the result is 1 and not 2. A missing name is no
    // damage, so that list keeps both its macros.
    const Case cases[] = {
        {"second lacks macData", json{{"MacroInfo", {good, noData, good}}}.dump(), 1},
        {"second has 499 states", json{{"MacroInfo", {good, shortArray}}}.dump(), 1},
        {"first name holds a text", json{{"MacroInfo", {badName, good}}}.dump(), 0},
        {"a macro without name", json{{"MacroInfo", {noName, good}}}.dump(), 2},
        {"no MacroInfo", json{{"Other", 1}}.dump(), 0},
        {"MacroInfo not an array", json{{"MacroInfo", 5}}.dump(), 0},
        {"root is an array", json::array({good}).dump(), 0},
        {"does not parse", "{\"MacroInfo\": [", 0},
        {"empty file", "", 0},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        folder.Write("list.json", c.text);
        EXPECT_EQ(ReadMacroList(folder.Path("list.json")).size(), c.count) << c.what;
    }
    EXPECT_TRUE(ReadMacroList(folder.Path("missing.json")).empty());

    // Read ahead on a worker: the same list and the same traces, given here.
    int tracedCases = 0;
    for (const Case& c : cases) {
        const std::wstring path = folder.Write("list.json", c.text);
        // The plain read sets the standard for both the macros and the traces of the read ahead.
        const TracedList direct = ReadTraced([&] { return ReadMacroList(path); });
        MacroListRead read;
        PreloadMacroList(read, path);
        // The read ahead is finished before the sink is set, so the traces compared are those
        // given on this thread when the list is taken over.
        read.Wait();
        const TracedList preloaded = ReadTraced([&] { return ReadMacroList(path, &read); });
        EXPECT_EQ(ListText(preloaded.list), ListText(direct.list)) << c.what;
        EXPECT_EQ(preloaded.traces, direct.traces) << c.what;
        // Adds 1 for a case with at least one trace. Six of the nine cases must do so, which keeps
        // the comparison above from passing on empty trace lists alone.
        tracedCases += !direct.traces.empty();
    }
    EXPECT_EQ(tracedCases, 6) << "each damage but a missing name or list is traced";
}

TEST(MacroList, OversizedListIsRefusedWithoutReading)
{
    TempFolder folder;
    {
        // The inner block closes the stream, so the whole file is on disk before it is read. The
        // blanks alone reach maxBytes, and the 17 characters around them take the file over it.
        std::ofstream out(std::filesystem::path(folder.Path("huge.json")), std::ios::binary);
        out << "{\"MacroInfo\": [";
        out << std::string(MacroListLimits().maxBytes, ' ');
        out << "]}";
    }
    EXPECT_TRUE(ReadMacroList(folder.Path("huge.json")).empty());
}

TEST(MacroJson, MacDataFieldsAreTruncatedToTheirWidthAndCountsKeptInTheArrays)
{
    // Starts from a valid block of two steps and replaces single values, so the fields not named
    // here stay readable.
    json data = MacroDataToJson(MakeBlock({{4, 1, 10}, {4, 2, 20}}));
    data["rptType"] = 0x1FF;      // u8: 0xFF
    data["macRpt"] = 65537.9;     // u16 of 65537: 1
    data["num"] = 600;            // kept within the 500 steps
    data["numXY"] = true;         // 1
    data["numLed"] = 9;           // at most the five records
    data["macDly"][1] = -1;       // u32: 0xFFFFFFFF
    data["macVal"][0] = 4.99;     // 4
    data["extVal"][0] = {300, 70000, 5};  // x 300, y 70000 & 0xFFFF, the third ignored
    data["macSta"].push_back(1);  // entries past 500 are ignored
    MacroData block;
    MacroDataFromJson(data, block);
    EXPECT_EQ(block.rptType, 0xFF);
    EXPECT_EQ(block.macRpt, 1);
    // The count is cut to the length of the arrays, so a loop up to num stays inside them.
    EXPECT_EQ(block.num, 500);
    EXPECT_EQ(block.numXY, 1);
    EXPECT_EQ(block.numLed, 5);
    EXPECT_EQ(block.macDly[1], 0xFFFFFFFFu);
    EXPECT_EQ(block.macVal[0], 4);
    EXPECT_EQ(block.extVal[0].x, 300);
    // The low 16 bits: 70000 - 65536 = 4464.
    EXPECT_EQ(block.extVal[0].y, 70000 & 0xFFFF);
}

TEST(MacroJson, DamagedMacDataLeavesTheBlockUnchanged)
{
    const json good = MacroDataToJson(MakeBlock({{4, 1, 10}}));
    struct Case {
        const char* what;
        json data;
    };
    std::vector<Case> cases;
    // Takes away one key at a time; each of them is required, single values and arrays alike.
    for (const char* key : {"rptType", "num", "YStep", "macSta", "macVal", "extVal", "macDly"}) {
        json missing = good;
        missing.erase(key);
        cases.push_back({key, missing});
    }
    json shortDelay = good;
    shortDelay["macDly"].erase(499);
    cases.push_back({"499 delays", shortDelay});
    json shortPair = good;
    // One bad pair in the middle is enough to refuse the block, even though the pairs before it
    // are good.
    shortPair["extVal"][250] = {1};
    cases.push_back({"pair of one", shortPair});
    json textNum = good;
    textNum["num"] = "1";
    cases.push_back({"num as text", textNum});
    json nullStep = good;
    nullStep["macVal"][7] = nullptr;
    cases.push_back({"null step", nullStep});
    cases.push_back({"not an object", json::array()});

    for (const Case& c : cases) {
        // Code 5 and loop type 2 differ from the 4 and 0 in the JSON, so values copied before the
        // throw would show up here.
        MacroData block = MakeBlock({{5, 2, 77}}, 2, 9);
        EXPECT_THROW(MacroDataFromJson(c.data, block), std::exception) << c.what;
        EXPECT_EQ(block.num, 1) << c.what;
        EXPECT_EQ(block.macVal[0], 5) << c.what;
        EXPECT_EQ(block.rptType, 2) << c.what;
    }
}

TEST(MacroJson, NamesAreUtf16UnitsAndSurviveOutsideTheBasicPlane)
{
    // Six units with the 16-bit wchar_t of Windows: the emoji takes two, a surrogate pair at index
    // 2 and 3, and each half is stored as a number of its own.
    const std::wstring name = L"宏 \xD83D\xDE00 é";
    const json units = NameToJson(name);
    ASSERT_EQ(units.size(), name.size());
    EXPECT_EQ(units[2], 0xD83D);
    EXPECT_EQ(units[3], 0xDE00);
    EXPECT_EQ(NameFromJson(units), name);
    // Numbers are cut as in macData: true is 1, 66.7 is 66 (B) and 0x10043 keeps 0x0043 (C). The
    // expected literal is split because \x01 would otherwise take the B and C after it as further
    // hex digits.
    EXPECT_EQ(NameFromJson(json::array({65, true, 66.7, 0x10043})), std::wstring(L"A\x01" L"BC"));
    EXPECT_THROW(NameFromJson(json::array({65, "B"})), std::exception);
    // A plain text in place of the array is refused too.
    EXPECT_THROW(NameFromJson(json("AB")), std::exception);
}

}  // namespace
