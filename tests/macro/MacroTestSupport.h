/*
 * Builds macro data for the tests and runs a real MacroStore against a temporary folder and a
 * scripted system. The Make functions nest: steps become a block, blocks become macros, macros
 * become groups, and MakeDocument turns groups into the JSON that WriteConfig puts on disk. The
 * store then loads that file and turns to FakeMacroPlatform for dialogs, message boxes, GUIDs, the
 * clock and the keyboard hook. A test queues answers or sets failures before it calls the store,
 * and afterwards reads the recorded boxes and counters. ExpectAligned checks that the store's
 * memory and its JSON document still agree.
 */
#pragma once
// Small macro fixtures: step blocks, macro objects and files written as the
// test gives them.
#include "macro/MacroJson.h"
#include "macro/MacroRecord.h"

#include <nlohmann/json.hpp>

#include <initializer_list>
#include <string>

// One step as a test writes it; x and y go to extVal and matter for moves, DPI and LED steps.
struct TestStep {
    uint8_t code;
    uint8_t state;
    uint32_t delay;
    uint16_t x = 0;
    uint16_t y = 0;
};

// Uses num as the write position, so it ends as the number of steps. Nothing checks the length: a
// test must not give more steps than the arrays hold, which is 500.
inline MacroData MakeBlock(std::initializer_list<TestStep> steps, uint8_t rptType = 0, uint16_t macRpt = 1)
{
    MacroData data;
    data.rptType = rptType;
    data.macRpt = macRpt;
    for (const TestStep& s : steps) {
        data.macVal[data.num] = s.code;
        data.macSta[data.num] = s.state;
        data.macDly[data.num] = s.delay;
        data.extVal[data.num] = {s.x, s.y};
        ++data.num;
    }
    return data;
}

// The block gets the defaults of MakeBlock, loop type 0 and one repetition.
inline MacroRecord MakeMacro(const std::wstring& guid, const std::wstring& name,
                             std::initializer_list<TestStep> steps = {})
{
    MacroRecord record;
    record.guid = guid;
    record.name = name;
    record.data = MakeBlock(steps);
    return record;
}

inline MacroGroup MakeGroup(const std::wstring& guid, const std::wstring& name,
                            std::initializer_list<MacroRecord> macros = {})
{
    return MacroGroup(guid, name, std::vector<MacroRecord>(macros));
}

// A document of macroConfig.json holding the groups.
inline nlohmann::json MakeDocument(std::initializer_list<MacroGroup> groups)
{
    // The group array appears with the first push_back, so a document without groups is an empty
    // object that lacks the MacroGrpInfo key.
    nlohmann::json doc = nlohmann::json::object();
    for (const MacroGroup& group : groups)
        doc["MacroGrpInfo"].push_back(GroupToJson(group));
    return doc;
}

#include "macro/MacroPlatform.h"
#include "macro/MacroStore.h"
#include "support/TempFolder.h"

#include <cstdio>
#include <deque>
#include <fstream>
#include <vector>

// The system as the store sees it, scripted by the test: chosen files,
// boxes shown, GUIDs made, the clock and the hook.
class FakeMacroPlatform : public MacroPlatform {
public:
    struct Box {
        std::wstring caption;
        std::wstring text;
    };

    // Each opening of a dialog takes one answer from the front.
    std::deque<MacroFileChoice> exportChoices;  // empty: the dialog is cancelled
    std::deque<MacroFileChoice> importChoices;
    std::vector<Box> notices;
    std::vector<Box> errors;
    bool guidFails = false;
    unsigned guidCount = 0;
    uint32_t clockMs = 0;
    bool hookFails = false;
    int hooksInstalled = 0;
    int hooksRemoved = 0;

    bool ChooseExportFile(HWND, MacroFileChoice& out) override { return Take(exportChoices, out); }
    bool ChooseImportFile(HWND, MacroFileChoice& out) override { return Take(importChoices, out); }
    void ShowNotice(HWND, const std::wstring& caption, const std::wstring& text) override
    {
        notices.push_back({caption, text});
    }
    void ShowError(HWND, const std::wstring& title, const std::wstring& text, const std::wstring&) override
    {
        errors.push_back({title, text});
    }
    bool CreateGuid(GUID& out) override
    {
        // A failure leaves both out and the counter as they were.
        if (guidFails)
            return false;
        // The counter goes into the first field, so the GUIDs differ and can be foretold: the
        // first begins with A0000001, the second with A0000002.
        out = GUID{0xA0000000u + ++guidCount, 0x1234, 0x5678, {0x9A, 0xBC, 0xDE, 0xF0, 0x12, 0x34, 0x56, 0x78}};
        return true;
    }
    uint32_t TimeOfDayMs() override { return clockMs; }
    HHOOK InstallRecordHook() override
    {
        if (hookFails)
            return nullptr;
        ++hooksInstalled;
        // A made-up handle that is not null and differs for each hook, 0x1001 for the first. It is
        // good for comparing and must not reach Windows.
        return reinterpret_cast<HHOOK>(static_cast<uintptr_t>(0x1000 + hooksInstalled));
    }
    void RemoveHook(HHOOK) override { ++hooksRemoved; }

private:
    // Plays the user's answer: false with nothing queued, which is a cancelled dialog. An answer
    // with an empty path is used up and copied to out, but also counts as cancelled.
    static bool Take(std::deque<MacroFileChoice>& choices, MacroFileChoice& out)
    {
        if (choices.empty())
            return false;
        out = choices.front();
        choices.pop_front();
        return !out.path.empty();
    }
};

// A store on files of its own folder, with a scripted platform.
class StoreFixture {
public:
    StoreFixture()
    {
        // The store keeps working with this platform object, so it is set before any call that
        // could need the system.
        store.SetPlatform(&platform);
        store.SetPaths(folder.Path("MacroData/macroConfig.json"), folder.Path("MacroDataReset/macroConfigReset.json"));
    }

    std::string ConfigText() const { return folder.Read("MacroData/macroConfig.json"); }
    void WriteConfig(const std::string& text) const
    {
        // Does nothing if the folder is there already, so a test may write the file several times.
        std::filesystem::create_directories(std::filesystem::path(folder.Path("MacroData")));
        folder.Write("MacroData/macroConfig.json", text);
    }
    void WriteConfig(const nlohmann::json& doc) const { WriteConfig(MacroFileText(doc)); }
    // Throws if the file is missing its JSON or is damaged, which fails the test that asked.
    nlohmann::json ConfigJson() const { return nlohmann::json::parse(ConfigText()); }
    bool Exists(const std::string& relative) const { return std::filesystem::exists(folder.Path(relative)); }

    // The order matters: members are destroyed from the last to the first, so the store goes while
    // its platform and folder still exist.
    TempFolder folder;
    FakeMacroPlatform platform;
    MacroStore store;
};

// Memory and document hold the same groups and macros in the same order.
inline void ExpectAligned(const MacroStore& store)
{
    const nlohmann::json& doc = store.m_doc;
    // A document without the group array counts as zero groups. The key is tested first because []
    // on a const json must not be used with a missing key.
    const size_t groups = doc.is_object() && doc.contains("MacroGrpInfo") ? doc["MacroGrpInfo"].size() : 0;
    // The counts must match before the loop, which indexes m_groups by the document's count. A
    // failure leaves this function but not the calling test.
    ASSERT_EQ(groups, store.m_groups.size());
    for (size_t g = 0; g < groups; ++g) {
        const nlohmann::json& group = doc["MacroGrpInfo"][g];
        EXPECT_EQ(TextFromJson(group["GrpGuid"]), store.m_groups[g].guid);
        const size_t macros = group.contains("MacroInfo") ? group["MacroInfo"].size() : 0;
        ASSERT_EQ(macros, store.m_groups[g].macros.size()) << "group " << g;
        for (size_t m = 0; m < macros; ++m)
            EXPECT_EQ(TextFromJson(group["MacroInfo"][m]["MacroGuid"]), store.m_groups[g].macros[m].guid);
    }
}
