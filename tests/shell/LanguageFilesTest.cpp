// The shipped language files: all 29, each with every text id.
#include "shell/LanguageTexts.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Collects the ids of one section and checks them on the way: a text must not be empty and an id
// must not occur twice. The checks are EXPECTs, so one bad line is reported and the rest of the
// section is still examined.
std::set<std::wstring> Ids(const LanguageTextList& list)
{
    std::set<std::wstring> ids;
    for (const LanguageText& t : list) {
        EXPECT_FALSE(t.text.empty()) << t.id;
        EXPECT_TRUE(ids.insert(t.id).second) << "duplicate id " << std::string(t.id.begin(), t.id.end());
    }
    return ids;
}

// Reads the file anew on each call, with the path taken relative to the working directory.
LanguageFile Load(int index)
{
    LanguageFile f;
    f.Load(LanguageFilePath(L".\\", index));
    return f;
}

TEST(LanguageFiles, EveryLanguageHoldsEveryTextId)
{
    // The default language is the yardstick: the ids below are looked up in it, and the id sets of
    // the other files are compared with its own. Passing false to FindLanguageText demands the
    // exact case, so an id that differs only in case counts as absent.
    const LanguageFile en = Load(kDefaultLanguage);
    // The ids the program looks up itself, beside the controls' text ids.
    for (const wchar_t* id : {L"Json Warn", L"Tip", L"OnlyOneKey", L"Error", L"ImportErr", L"MessageOK",
                              L"MessageCancel", L"NoDevice", L"WireLessUnconnectTip", L"WireLessUnconnectTip1",
                              L"WireLessUnconnectTip2", L"WireLessUnconnectTip3", L"maxDataWarn",
                              L"Current DPI Position", L"Profile1", L"Profile2", L"Profile3", L"Profile4",
                              L"IdSaveErr", L"SharedMacroSlot"})
        EXPECT_NE(FindLanguageText(en.mouse, id, false), nullptr) << std::string(id, id + wcslen(id));
    for (const wchar_t* id : {L"New Macro", L"New Group", L"Json Warn", L"Tip", L"MessageOK", L"MessageCancel",
                              L"RecordWarn", L"Exceed", L"SelMacro", L"DelMacro", L"SelWarn", L"SelOne",
                              L"NullWarn", L"MacroRecord", L"Error", L"ImportErr", L"MacroFileDamaged",
                              L"MacroFileRepaired", L"MacroSaveErr", L"MacroExportErr", L"MacroResetErr",
                              L"MacroLocked", L"RecordHookErr"})
        EXPECT_NE(FindLanguageText(en.macro, id, false), nullptr);
    for (const wchar_t* id : {L"Insert item", L"Edit item", L"MouseType", L"XYType", L"KeyboardValue"})
        EXPECT_NE(FindLanguageText(en.macroPopUI, id, false), nullptr);

    // The default language goes through the loop too. Comparing it with itself proves nothing
    // about its ids, but Ids still checks it for empty texts and duplicates.
    for (int i = 0; i < kLanguageCount; ++i) {
        // Names the language in each failure below, including those raised inside Ids, which does
        // not know the index.
        SCOPED_TRACE(testing::Message() << "language " << i);
        const LanguageFile f = Load(i);
        EXPECT_FALSE(f.m_windowName.empty());
        EXPECT_FALSE(f.m_fontName.empty());
        // Comparing sets catches both a missing id and a surplus one, while the order of the lines
        // may differ between files.
        EXPECT_EQ(Ids(f.othersUI), Ids(en.othersUI));
        EXPECT_EQ(Ids(f.mouseUI), Ids(en.mouseUI));
        EXPECT_EQ(Ids(f.macroUI), Ids(en.macroUI));
        EXPECT_EQ(Ids(f.macroPopUI), Ids(en.macroPopUI));
        EXPECT_EQ(Ids(f.mouse), Ids(en.mouse));
        EXPECT_EQ(Ids(f.macro), Ids(en.macro));
        // A window name equal to the default's would point to a file that was copied and never
        // translated.
        if (i != kDefaultLanguage) {
            EXPECT_NE(f.m_windowName, en.m_windowName);
        }
    }
    // The Chinese file really is Unicode text.
    EXPECT_STREQ(FindLanguageText(Load(0).mouse, L"Error", false), L"错误");
}

}  // namespace
