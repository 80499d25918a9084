/*
 * Checks the settings reader and writer on files in temporary folders, then the file delivered
 * with the program. Numbers are read leniently and a missing entry counts as 0 or as empty text,
 * so the last test reads texts where it must prove that a key is there.
 */
#include "shell/SettingsFile.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::string ReadAll(const std::wstring& path)
{
    // Binary mode keeps the line ends as they are, so two reads can be compared byte by byte.
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(SettingsFile, ReadsLeadingDigitsAndTreatsMissingAsZero)
{
    TempFolder dir;
    // "12abc" reads as 12 because the number ends at the first letter; "abc" has no digits and
    // gives 0. A leading minus is kept.
    std::wstring path = dir.Write(L"Set.ini",
        "[Set]\r\nLanguage=12abc\r\nEmpty=\r\nWord=abc\r\nSoftName=Mouse Tool\r\nNegative=-3\r\n");
    SettingsFile set(path);
    const std::string before = ReadAll(path);

    struct Case { const wchar_t* key; int value; } cases[] = {
        {L"Language", 12}, {L"Empty", 0}, {L"Word", 0}, {L"Missing", 0}, {L"Negative", -3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(set.ReadInt(L"Set", c.key), c.value) << c.key;
    EXPECT_EQ(set.ReadInt(L"NoSection", L"Language"), 0);
    EXPECT_EQ(set.ReadText(L"Set", L"SoftName"), L"Mouse Tool");
    EXPECT_EQ(set.ReadText(L"Set", L"Missing"), L"");
    // Reading never writes anything back.
    EXPECT_EQ(ReadAll(path), before);
}

TEST(SettingsFile, WriteCreatesMissingFileAndSection)
{
    TempFolder dir;
    SettingsFile set(dir.Path(L"Set.ini"));
    // Naming a path creates nothing; the first write makes the file.
    ASSERT_FALSE(std::filesystem::exists(set.Path()));
    EXPECT_TRUE(set.WriteInt(L"CloseConfig", L"Remind", 1));
    EXPECT_TRUE(set.WriteInt(L"Set", L"Language", 7));
    EXPECT_TRUE(std::filesystem::exists(set.Path()));
    EXPECT_EQ(set.ReadInt(L"CloseConfig", L"Remind"), 1);
    EXPECT_EQ(set.ReadInt(L"Set", L"Language"), 7);
    // Numbers are stored as plain decimal text, so both readers can fetch them.
    EXPECT_EQ(set.ReadText(L"Set", L"Language"), L"7");
}

TEST(SettingsFile, ShippedFileHoldsEveryKeyWithSensibleValues)
{
    SettingsFile set(L"res\\Set.ini");
    EXPECT_EQ(set.ReadInt(L"Set", L"Language"), 1);  // English
    EXPECT_FALSE(set.ReadText(L"Set", L"SoftName").empty());
    EXPECT_EQ(set.ReadInt(L"Set", L"DpiPopEn"), 1);
    EXPECT_EQ(set.ReadInt(L"CloseConfig", L"Remind"), 1);  // closing asks first
    const int sleep = set.ReadInt(L"Set", L"SleepTime");
    EXPECT_GE(sleep, 1);
    EXPECT_LE(sleep, 60);
    const wchar_t* setKeys[] = {L"AutomaticallyOpenEn", L"AutomaticallyHideEn", L"OverallLightControlEn",
        L"SavePowerSelect", L"PDTime", L"StraightLineCorrectEn", L"RippleCtrlEn", L"SmoothLineEn",
        L"LODHeight", L"MoveWakeEn", L"OnlyOnePageVersion"};
    // ReadInt can't tell a missing key from a stored 0, so the text is checked for being there.
    for (const wchar_t* key : setKeys)
        EXPECT_FALSE(set.ReadText(L"Set", key).empty()) << key;
    // These settings need a value in the Reset section besides the one in Set.
    const wchar_t* resetKeys[] = {L"LODHeight", L"SleepTime", L"PDTime", L"StraightLineCorrectEn",
        L"RippleCtrlEn", L"SmoothLineEn", L"MoveWakeEn"};
    for (const wchar_t* key : resetKeys)
        EXPECT_FALSE(set.ReadText(L"Reset", key).empty()) << key;
    EXPECT_FALSE(set.ReadText(L"CloseConfig", L"CloseOption").empty());
}

}  // namespace
