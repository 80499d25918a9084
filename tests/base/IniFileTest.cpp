// The INI file of the settings, the model description and the language files.
#include "base/IniFile.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <climits>

TEST(LeadingInt, TakesTheLeadingDecimalNumberAndSaturates)
{
    const struct { const wchar_t* text; int expected; } cases[] = {
        {L"12abc", 12},
        {L"", 0},
        {L"abc", 0},
        {L"  -7", -7},
        {L"+5", 5},
        {L"0x1F", 0},
        {L"2147483647", INT_MAX},
        {L"2147483648", INT_MAX},
        {L"-2147483649", INT_MIN},
        {L"99999999999999999999999999", INT_MAX},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LeadingInt(c.text), c.expected) << testing::PrintToString(std::wstring(c.text));
}

TEST(IniFile, WritesCreateTheFileAndSectionAndReadBack)
{
    TempFolder folder;
    const IniFile ini(folder.Path("Set.ini"));
    EXPECT_EQ(ini.Text(L"Set", L"Language"), L"");
    EXPECT_EQ(ini.Number(L"Set", L"Language"), 0);

    ASSERT_TRUE(ini.WriteNumber(L"Set", L"Language", 3));
    ASSERT_TRUE(ini.WriteText(L"CloseConfig", L"Name", L"value with blanks"));
    ASSERT_TRUE(ini.WriteNumber(L"Set", L"Negative", -12));

    EXPECT_EQ(ini.Number(L"Set", L"Language"), 3);
    EXPECT_EQ(ini.Text(L"Set", L"Language"), L"3");
    EXPECT_EQ(ini.Text(L"CloseConfig", L"Name"), L"value with blanks");
    EXPECT_EQ(ini.Number(L"Set", L"Negative"), -12);
    EXPECT_EQ(ini.Number(L"Set", L"Missing"), 0);
    EXPECT_EQ(ini.Number(L"NoSection", L"Language"), 0);
}

TEST(IniFile, ReadsUnicodeFilesAndCutsTextsAtTheCapacity)
{
    TempFolder folder;
    const IniFile ini(folder.WriteUtf16("lan.ini", L"[Texts]\r\nTip=\u63d0\u793a\r\nLong=abcdefgh\r\nCount=42 keys\r\n"));
    EXPECT_EQ(ini.Text(L"Texts", L"Tip"), L"\u63d0\u793a");
    EXPECT_EQ(ini.Text(L"Texts", L"Long", 4), L"abc");
    EXPECT_EQ(ini.Text(L"Texts", L"Long"), L"abcdefgh");
    EXPECT_EQ(ini.Number(L"Texts", L"Count"), 42);
}

TEST(IniFile, AWriteIntoAMissingFolderFails)
{
    TempFolder folder;
    const IniFile ini(folder.Path("NoSuchFolder/Set.ini"));
    EXPECT_FALSE(ini.WriteNumber(L"Set", L"Language", 1));
    EXPECT_EQ(ini.Number(L"Set", L"Language"), 0);
}

// The section reader answers as the profile functions do, value by value.
TEST(IniReader, AnswersAsTheProfileFunctionsDo)
{
    TempFolder folder;
    const std::string text =
        "; a comment line\r\n"
        "[Config]\r\n"
        "Plain=12\r\n"
        "  Spaced   =   value with blanks   \r\n"
        "Double=\"quoted value\"\r\n"
        "Single='quoted'\r\n"
        "Mixed=\"half'\r\n"
        "Lone=\"\r\n"
        "Empty=\r\n"
        "NoValue\r\n"
        "Equals=a=b=c\r\n"
        "Dup=first\r\n"
        "dup=second\r\n"
        "Tabbed=\t7\t\r\n"
        ";Hidden=1\r\n"
        "[config2]\r\n"
        "Plain=other\r\n"
        "[Empty section]\r\n"
        "[Config]\r\n"
        "Later=from a repeated section\r\n";
    const std::wstring ansi = folder.Write("ansi.ini", text);
    const std::wstring wide = folder.WriteUtf16("wide.ini", L"[Texts]\r\nTip=\u63d0\u793a\r\nLong=abcdefgh\r\n");
    const std::wstring missing = folder.Path("missing.ini");

    const struct { const std::wstring* path; const wchar_t* section; const wchar_t* key; size_t capacity; } cases[] = {
        {&ansi, L"Config", L"Plain", 260},    {&ansi, L"config", L"PLAIN", 260},   {&ansi, L"Config", L"Spaced", 260},
        {&ansi, L"Config", L"Double", 260},   {&ansi, L"Config", L"Single", 260},  {&ansi, L"Config", L"Mixed", 260},
        {&ansi, L"Config", L"Lone", 260},     {&ansi, L"Config", L"Empty", 260},   {&ansi, L"Config", L"NoValue", 260},
        {&ansi, L"Config", L"Equals", 260},   {&ansi, L"Config", L"Dup", 260},     {&ansi, L"Config", L"Tabbed", 260},
        {&ansi, L"Config", L"Missing", 260},  {&ansi, L"Config", L"Later", 260},   {&ansi, L"config2", L"Plain", 260},
        {&ansi, L"Empty section", L"x", 260}, {&ansi, L"Nowhere", L"Plain", 260},  {&ansi, L"Config", L"Spaced", 6},
        {&ansi, L"Config", L"Double", 3},     {&ansi, L"Config", L"Plain", 1},     {&wide, L"Texts", L"Tip", 260},
        {&wide, L"Texts", L"Long", 4},        {&missing, L"Config", L"Plain", 260},
    };
    for (const auto& c : cases) {
        const IniReader reader(*c.path);
        const IniFile file(*c.path);
        EXPECT_EQ(reader.Text(c.section, c.key, c.capacity), file.Text(c.section, c.key, c.capacity))
            << testing::PrintToString(std::wstring(c.section)) << " " << testing::PrintToString(std::wstring(c.key))
            << " " << c.capacity;
        EXPECT_EQ(reader.Number(c.section, c.key), file.Number(c.section, c.key));
    }
}

TEST(IniReader, ReadsASectionLongerThanOneBuffer)
{
    TempFolder folder;
    std::string text = "[Big]\r\n";
    for (int n = 0; n < 2000; ++n)
        text += "Key" + std::to_string(n) + "=" + std::string(20, 'v') + std::to_string(n) + "\r\n";
    const IniReader reader(folder.Write("big.ini", text));
    EXPECT_EQ(reader.Text(L"Big", L"Key0"), std::wstring(20, L'v') + L"0");
    EXPECT_EQ(reader.Text(L"Big", L"Key1999"), std::wstring(20, L'v') + L"1999");
}
