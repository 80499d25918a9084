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
