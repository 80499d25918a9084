/*
 * Covers the language table, the reading of ini sections, the search for ids and the parsing of
 * control overrides. The first tests feed single functions with generated files or tables of
 * cases. The fixture then writes one complete language file, loads it in SetUp and checks the
 * sections it yields and the order in which QueryLanguageControlText asks them. Files are written
 * as UTF-16 so that text outside the ANSI code page survives the reading.
 */
#include "shell/LanguageTexts.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

TEST(LanguageTable, CodesAndIndexes)
{
    // The start value is no valid index, so a lookup that succeeds must have written the result.
    int index = -5;
    EXPECT_TRUE(LanguageCodeToIndex(L"LAN_EN", index));
    EXPECT_EQ(index, 1);
    EXPECT_TRUE(LanguageCodeToIndex(L"lan_gr", index));
    EXPECT_EQ(index, 28);
    EXPECT_FALSE(LanguageCodeToIndex(L"lan_xx", index));
    // A failed lookup leaves the caller's index alone: it still holds 28 from the call before.
    EXPECT_EQ(index, 28);

    EXPECT_EQ(LanguageIndexToCode(0), L"lan_cn");
    EXPECT_EQ(LanguageIndexToCode(19), L"lan_cntw");
    // Indexes outside 0 to 28 fall back to lan_en. They include 29, the first one past the end.
    for (int bad : {-1, 29, 1000})
        EXPECT_EQ(LanguageIndexToCode(bad), L"lan_en") << bad;
    EXPECT_EQ(LanguageFilePath(L"C:\\app\\", 29), L"C:\\app\\res\\Language\\lan_en.ini");
    EXPECT_EQ(LanguageFilePath(L"C:\\app\\", 1), L"C:\\app\\res\\Language\\lan_en.ini");
    EXPECT_EQ(LanguageFilePath(L"C:\\app\\", 0), L"C:\\app\\res\\Language\\lan_cn.ini");
}

TEST(LanguageSection, ReadsWholeLongSectionsAndCutsLongLines)
{
    TempFolder dir;
    // About 30000 characters in one section: far beyond a 4096-character buffer.
    std::wstring text = L"[OthersUI]\r\n";
    for (int i = 0; i < 1000; ++i)
        text += L"Id" + std::to_wstring(i) + L"=Text number " + std::to_wstring(i) + L"\r\n";
    // The id, the equals sign and the text make 8 + 1 + 400 = 409 characters. Cut to 199, the line
    // keeps its id and 190 characters of text.
    text += L"LongLine=" + std::wstring(400, L'x') + L"\r\n";
    text += L"NoEquals\r\nDup=first\r\nDup=second\r\nHan=中文文本\r\n[Next]\r\nA=b\r\n";
    std::wstring path = dir.WriteUtf16(L"lang.ini", text);

    LanguageTextList list = ReadIniSection(L"OthersUI", path);
    // The 1000 numbered lines plus LongLine, NoEquals, two Dup lines and Han. The line under
    // [Next] must not be counted.
    ASSERT_EQ(list.size(), 1005u);
    EXPECT_EQ(list[0].id, L"Id0");
    EXPECT_EQ(list[999].id, L"Id999");
    EXPECT_EQ(list[999].text, L"Text number 999");
    // A line of more than 199 characters is cut, never overflowed.
    EXPECT_EQ(list[1000].id, L"LongLine");
    EXPECT_EQ(list[1000].id.size() + 1 + list[1000].text.size(), kMaxSectionLine);
    // A line without an equals sign is kept, with an empty id and the whole line as its text.
    EXPECT_EQ(list[1001].id, L"");
    EXPECT_EQ(list[1001].text, L"NoEquals");
    // Duplicates both stay in the list and the search returns the first. The true argument ignores
    // case; with false, "dup" does not find "Dup".
    EXPECT_STREQ(FindLanguageText(list, L"dup", true), L"first");
    EXPECT_EQ(FindLanguageText(list, L"dup", false), nullptr);
    EXPECT_STREQ(FindLanguageText(list, L"Han", false), L"中文文本");
    EXPECT_TRUE(ReadIniSection(L"Missing", path).empty());
    EXPECT_TRUE(ReadIniSection(L"OthersUI", dir.Path(L"none.ini")).empty());
}

// Ids match as the system compares them without regard to case: the same
// letters in either case, nothing more.
TEST(LanguageSection, IdsMatchWithoutRegardToCase)
{
    // Lab-Title and lab_title differ in one punctuation mark as well as in case, so a comparison
    // that skips or equates punctuation would return the wrong text. The other entries take the
    // match beyond ASCII letters.
    const LanguageTextList list = {
        {L"btn_Save", L"save"}, {L"Lab-Title", L"title"}, {L"Größe", L"size"}, {L"Tab\u00c4", L"umlaut"},
        {L"lab_title", L"second"},
    };
    struct Case {
        const wchar_t* id;
        const wchar_t* text;  // null: no match
    } cases[] = {
        {L"BTN_SAVE", L"save"},    {L"btn_save", L"save"},     {L"btn_Save ", nullptr}, {L"btn_Sav", nullptr},
        {L"LAB-TITLE", L"title"},  {L"LabTitle", nullptr},     {L"lab_TITLE", L"second"},
        {L"größe", L"size"},       {L"GRÖßE", L"size"},        {L"tab\u00e4", L"umlaut"},  {L"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id);
        // The last argument turns on matching without regard to case, which all the cases here
        // rely on.
        const wchar_t* got = FindLanguageText(list, c.id, true);
        if (c.text)
            EXPECT_STREQ(got, c.text);
        else
            EXPECT_EQ(got, nullptr);
    }
}

TEST(LanguageSection, ControlOverrideLines)
{
    // The number is read from the leading digits after the comma, so "88px" gives 88; where no
    // digits lead, as in "abc" or an empty rest, it is 0.
    struct Case { const wchar_t* line; const wchar_t* name; const wchar_t* kind; int number; } cases[] = {
        {L"lab_title=label,0", L"lab_title", L"label", 0},
        {L"btn_set=button,120", L"btn_set", L"button", 120},
        {L"opt_x=option,88px", L"opt_x", L"option", 88},
        {L"edit_a=edit,", L"edit_a", L"edit", 0},
        {L"lab_b=label", L"lab_b", L"label", 0},  // no comma: the whole line gives the number
        {L"lab_c=label,abc", L"lab_c", L"label", 0},
    };
    for (const Case& c : cases) {
        ControlOverride o = ParseControlOverride(c.line);
        EXPECT_EQ(o.name, c.name) << c.line;
        EXPECT_EQ(o.kind, c.kind) << c.line;
        EXPECT_EQ(o.number, c.number) << c.line;
    }
}

class LanguageFileTest : public ::testing::Test {
protected:
    TempFolder dir;
    LanguageFile file;
    void SetUp() override
    {
        // Shared stands in both OthersUI and MouseUI with different texts, so the text returned
        // tells which section was asked first. MouseOnly and MacroOnly each stand in a single
        // section and show when that section is asked at all.
        std::wstring path = dir.WriteUtf16(L"lan_test.ini",
            L"[WindowName]\r\nWindowName=Mouse Tool\r\n[FontName]\r\nFontName=DejaVu Sans\r\n"
            L"[OthersUI]\r\nShared=from others\r\nTip=Hint\r\n"
            L"[MouseUI]\r\nShared=from mouse\r\nMouseOnly=mouse text\r\n"
            L"[MacroUI]\r\nMacroOnly=macro text\r\n"
            L"[Mouse]\r\nNoDevice=No device\r\n[Macro]\r\nNew Macro=Macro\r\n"
            L"[MacroPopUI]\r\nXYType=Move\r\n[Controls]\r\nlab_a=label,0\r\nbtn_b=button,120\r\n");
        file.Load(path);
    }
};

TEST_F(LanguageFileTest, LoadsEverySection)
{
    EXPECT_EQ(file.m_windowName, L"Mouse Tool");
    EXPECT_EQ(file.m_fontName, L"DejaVu Sans");
    EXPECT_EQ(file.mouse.size(), 1u);
    EXPECT_EQ(file.macro.size(), 1u);
    EXPECT_EQ(file.macroPopUI.size(), 1u);
    ASSERT_EQ(file.m_controlOverrides.size(), 2u);
    // Overrides keep the order of the file: index 1 is btn_b=button,120.
    EXPECT_EQ(file.m_controlOverrides[1].number, 120);

    // A second load replaces everything; a missing file leaves it all empty.
    file.Load(dir.Path(L"missing.ini"));
    EXPECT_EQ(file.m_windowName, L"");
    EXPECT_EQ(file.m_fontName, L"");
    EXPECT_TRUE(file.othersUI.empty());
    EXPECT_TRUE(file.m_controlOverrides.empty());
    EXPECT_EQ(QueryLanguageControlText(file, L"Tip", false, 1), nullptr);
}

TEST_F(LanguageFileTest, QueryOrder)
{
    // OthersUI is asked first. After it comes MacroUI on the macro page, or MouseUI on the other
    // page, and that only for device type 1. The MacroOnly row with type 0 shows that the macro
    // page does not need a mouse.
    struct Case { const wchar_t* id; bool macroPage; int devType; const wchar_t* text; } cases[] = {
        {L"Shared", false, 1, L"from others"},   // OthersUI wins whatever the page
        {L"Shared", true, 1, L"from others"},
        {L"tip", false, 0, L"Hint"},             // ids match without regard to case
        {L"MouseOnly", false, 1, L"mouse text"},
        {L"MouseOnly", true, 1, nullptr},        // the macro page never asks MouseUI
        {L"MouseOnly", false, 2, nullptr},       // not a mouse
        {L"MacroOnly", true, 0, L"macro text"},
        {L"MacroOnly", false, 1, nullptr},
        {L"Unknown", false, 1, nullptr},
    };
    for (const Case& c : cases) {
        const wchar_t* got = QueryLanguageControlText(file, c.id, c.macroPage, c.devType);
        if (c.text)
            EXPECT_STREQ(got, c.text) << c.id;
        else
            EXPECT_EQ(got, nullptr) << c.id;
    }
}

}  // namespace
