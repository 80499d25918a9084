// The files the pages read at start-up are parsed while the main window is
// being made; what the pages end up with is what the files hold at
// "windowinit", with the same handling of damaged files.
#include "MainWindowFixture.h"

#include "base/JsonGuard.h"
#include "macro/MacroStore.h"

#include <fstream>

namespace main_window_test {
namespace {

nlohmann::json ReadJson(const std::wstring& path)
{
    nlohmann::json doc;
    std::string error;
    EXPECT_TRUE(ReadJsonFileGuarded(path, doc, error)) << error;
    return doc;
}

void WriteText(const std::wstring& path, const std::string& text)
{
    std::ofstream(std::filesystem::path(path), std::ios::binary | std::ios::trunc) << text;
}

// The store's error boxes, counted instead of shown.
struct CountedErrors : MacroPlatform {
    void ShowError(HWND, const std::wstring&, const std::wstring& text, const std::wstring&) override
    {
        shown.push_back(text);
    }
    std::vector<std::wstring> shown;
};

std::vector<std::wstring> Guids(const std::vector<MacroRecord>& list)
{
    std::vector<std::wstring> guids;
    for (const MacroRecord& record : list)
        guids.push_back(record.guid);
    return guids;
}

TEST_F(MainWindowTest, PagesTakeTheirFilesAsTheyAreAtWindowInit)
{
    const std::wstring res = harness.ResourceFolder();
    const std::wstring shortCut = res + L"MouseSkev\\ShortCutMac.json";
    const std::wstring otherKey = res + L"MouseSkev\\OtherKeyMac.json";
    const std::wstring texts = res + L"MouseSkev\\Language\\LanguageText.json";
    const std::wstring macros = res + L"MacroSkev\\MacroData\\macroConfig.json";
    const std::vector<MacroRecord> shippedShortCuts = ReadMacroList(shortCut);
    ASSERT_GT(shippedShortCuts.size(), 1u);
    ASSERT_FALSE(ReadMacroList(otherKey).empty());

    wnd = new CQENMainWnd(L"");
    hwnd = wnd->Create(nullptr, g_MutexName, kMainWindowStyle, 0, 0, 0, kMainWindowWidth, kMainWindowHeight);
    ASSERT_TRUE(hwnd);
    ASSERT_FALSE(wnd->WindowInitDone());
    MousePage& page = wnd->m_mousePage;
    MacroStore& store = wnd->m_macroPage.m_store;
    CountedErrors errors;
    store.SetPlatform(&errors);
    for (const MacroListRead* read : {&page.m_shortCutRead, &page.m_otherKeyRead}) {
        EXPECT_TRUE(read->Started());
        read->Wait();
    }
    for (const JsonFileRead* read : {&page.m_functionTextsRead, &store.m_configRead}) {
        EXPECT_TRUE(read->Started());
        read->Wait();
    }

    // Changed after the workers read them: one list shorter, the other
    // damaged, a function text renamed, the macro file damaged.
    nlohmann::json shortCutDoc = ReadJson(shortCut);
    shortCutDoc["MacroInfo"] = nlohmann::json::array({shortCutDoc["MacroInfo"][0]});
    WriteText(shortCut, shortCutDoc.dump());
    WriteText(otherKey, R"({"MacroInfo": [)");
    nlohmann::json textsDoc = ReadJson(texts);
    textsDoc["MouseFunctionText"]["1"] = {"Changed", "ItemValue1_LeftClick", "Changed", "Changed"};
    WriteText(texts, textsDoc.dump());
    WriteText(macros, R"({"MacroGrpInfo": [)");

    ASSERT_TRUE(UITestDriver::PumpUntil([this] { return wnd->WindowInitDone(); }));
    Settle();

    EXPECT_EQ(Guids(page.m_device.shortCutMacros), std::vector<std::wstring>{shippedShortCuts[0].guid});
    EXPECT_TRUE(page.m_device.otherKeyMacros.empty());
    EXPECT_EQ(page.m_config.GetFunctionText(1), L"Changed");
    EXPECT_EQ(store.LastLoadResult(), MacroLoadResult::Damaged);
    EXPECT_TRUE(store.m_groups.empty());
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(store.DamagedPath())));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(macros)));
    EXPECT_EQ(errors.shown, std::vector<std::wstring>{store.m_notices.fileDamaged});
    Close();  // before the counted platform ends
}

}  // namespace
}  // namespace main_window_test
