// The INI file of the settings, the model description and the language files.
#include "base/IniFile.h"

#include "support/DiskRoomGuard.h"
#include "base/IniText.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

// Parsing stops at the first character that is no digit, so "0x1F" gives 0 from its leading zero
// and "12abc" gives 12. Leading blanks and one sign are accepted.
TEST(LeadingInt, TakesTheLeadingDecimalNumberAndSaturates)
{
    // The limits are tested from both sides: 2147483647 still fits, 2147483648 is one too many and
    // stays at INT_MAX, and -2147483649 stays at INT_MIN. Wrapping round would turn the large ones
    // into unrelated numbers.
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
    // Only the path is made here; the file does not exist yet, so the two reads below show that a
    // missing file reads as empty text and 0.
    const IniFile ini(folder.Path("Set.ini"));
    EXPECT_EQ(ini.Text(L"Set", L"Language"), L"");
    EXPECT_EQ(ini.Number(L"Set", L"Language"), 0);

    // The first write has to create both the file and its section. The writes are asserted because
    // every read below depends on them.
    ASSERT_TRUE(ini.WriteNumber(L"Set", L"Language", 3));
    ASSERT_TRUE(ini.WriteText(L"CloseConfig", L"Name", L"value with blanks"));
    ASSERT_TRUE(ini.WriteNumber(L"Set", L"Negative", -12));

    EXPECT_EQ(ini.Number(L"Set", L"Language"), 3);
    // A number is stored as its decimal text, so both readers can be used on the same key.
    EXPECT_EQ(ini.Text(L"Set", L"Language"), L"3");
    EXPECT_EQ(ini.Text(L"CloseConfig", L"Name"), L"value with blanks");
    EXPECT_EQ(ini.Number(L"Set", L"Negative"), -12);
    // A missing key and a missing section both give 0, so a caller cannot tell them from a stored
    // 0 by Number alone.
    EXPECT_EQ(ini.Number(L"Set", L"Missing"), 0);
    EXPECT_EQ(ini.Number(L"NoSection", L"Language"), 0);
}

TEST(IniFile, ReadsUnicodeFilesAndCutsTextsAtTheCapacity)
{
    TempFolder folder;
    const IniFile ini(folder.WriteUtf16("lan.ini", L"[Texts]\r\nTip=\u63d0\u793a\r\nLong=abcdefgh\r\nCount=42 keys\r\n"));
    EXPECT_EQ(ini.Text(L"Texts", L"Tip"), L"\u63d0\u793a");
    // The capacity counts the terminating null, as in the Windows calls: 4 leaves room for the
    // three characters "abc".
    EXPECT_EQ(ini.Text(L"Texts", L"Long", 4), L"abc");
    EXPECT_EQ(ini.Text(L"Texts", L"Long"), L"abcdefgh");
    EXPECT_EQ(ini.Number(L"Texts", L"Count"), 42);
}

TEST(IniFile, AWriteIntoAMissingFolderFails)
{
    TempFolder folder;
    // A write creates the file and the section but not the folder above them, so it must return
    // false here instead of reporting a setting that was never stored.
    const IniFile ini(folder.Path("NoSuchFolder/Set.ini"));
    EXPECT_FALSE(ini.WriteNumber(L"Set", L"Language", 1));
    EXPECT_EQ(ini.Number(L"Set", L"Language"), 0);
}

// The section reader answers as the profile functions do, value by value.
TEST(IniReader, AnswersAsTheProfileFunctionsDo)
{
    TempFolder folder;
    // Each line is one quirk of the format: blanks round names and values, matched, mixed and lone
    // quotes, a line without "=", a key repeated in another case, a commented key and a section
    // that appears twice.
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

    // No expected values are written here; the answer of IniFile for the same file is the
    // reference. The small capacities matter for their order of work: cutting "quoted value" at 3
    // before or after its quotes are removed gives different texts.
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
        // Number takes no capacity, so it is compared on the whole value even in the rows that cut
        // the text.
        EXPECT_EQ(reader.Number(c.section, c.key), file.Number(c.section, c.key));
    }
}

// The 2000 lines come to about 65,800 characters. Checking the first and the last key shows a
// section whose end was dropped as well as one read from the wrong start.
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

// One edit of the text: the named line changes, every other line stays.
TEST(IniText, AnEditChangesOneLineAndKeepsTheRest)
{
    // SleepTime stands in both sections, so an edit that ignored the section would change the
    // wrong line. The indented line and the blank line show what is kept when a neighbour is
    // edited.
    const std::wstring file =
        L"; shipped settings\r\n[Set]\r\nLanguage=1\r\n  SleepTime = 10 \r\n\r\n[Reset]\r\nSleepTime=5\r\n";
    // The value goes in by pointer, because a null pointer means "delete this key".
    const std::wstring seven = L"7";
    // Section and key match without regard to case or outer blanks: " set " and "sleeptime" find "
    // SleepTime = 10 ", which becomes "SleepTime=7" in the file's own spelling. A new key goes
    // after the section's last entry, before the blank line; a new section goes at the end.
    // Deleting a missing key returns the text unchanged.
    const struct { const wchar_t* section; const wchar_t* key; const std::wstring* value; const wchar_t* expected; } cases[] = {
        {L"Set", L"Language", &seven, L"; shipped settings\r\n[Set]\r\nLanguage=7\r\n  SleepTime = 10 \r\n\r\n[Reset]\r\nSleepTime=5\r\n"},
        {L" set ", L"sleeptime", &seven, L"; shipped settings\r\n[Set]\r\nLanguage=1\r\nSleepTime=7\r\n\r\n[Reset]\r\nSleepTime=5\r\n"},
        {L"Set", L"DpiPopEn", &seven, L"; shipped settings\r\n[Set]\r\nLanguage=1\r\n  SleepTime = 10 \r\nDpiPopEn=7\r\n\r\n[Reset]\r\nSleepTime=5\r\n"},
        {L"CloseConfig", L"Remind", &seven, L"; shipped settings\r\n[Set]\r\nLanguage=1\r\n  SleepTime = 10 \r\n\r\n[Reset]\r\nSleepTime=5\r\n[CloseConfig]\r\nRemind=7\r\n"},
        {L"Reset", L"SleepTime", nullptr, L"; shipped settings\r\n[Set]\r\nLanguage=1\r\n  SleepTime = 10 \r\n\r\n[Reset]\r\n"},
        {L"Reset", L"Missing", nullptr, file.c_str()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EditIniText(file, c.section, c.key, c.value), c.expected)
            << testing::PrintToString(std::wstring(c.section)) << " " << testing::PrintToString(std::wstring(c.key));
    // An empty text gets CRLF line ends, while a text that uses bare LF keeps them, so an edit
    // never mixes the two.
    EXPECT_EQ(EditIniText(L"", L"Set", L"Language", &seven), L"[Set]\r\nLanguage=7\r\n");
    EXPECT_EQ(EditIniText(L"[Set]\nA=1\n", L"Set", L"B", &seven), L"[Set]\nA=1\nB=7\n");
}

// Written files keep their form: UTF-16 stays UTF-16 with its mark, ANSI
// stays ANSI, a new file is ANSI, and the profile functions read them all.
TEST(IniFile, WritesKeepTheFormOfTheFile)
{
    TempFolder folder;
    const IniFile wide(folder.WriteUtf16("wide.ini", L"[Texts]\r\nTip=\u63d0\u793a\r\n"));
    ASSERT_TRUE(wide.WriteText(L"Texts", L"Tip", L"\u786e\u5b9a"));
    ASSERT_TRUE(wide.WriteNumber(L"Texts", L"Count", 3));
    // FF FE is the byte order mark of little-endian UTF-16. If it were lost, the file could be
    // taken for ANSI and its texts misread.
    EXPECT_EQ(folder.Read("wide.ini").substr(0, 2), "\xFF\xFE");
    EXPECT_EQ(wide.Text(L"Texts", L"Tip"), L"\u786e\u5b9a");
    EXPECT_EQ(wide.Number(L"Texts", L"Count"), 3);

    const IniFile ansi(folder.Write("ansi.ini", "[Set]\r\nLanguage=1\r\n[Reset]\r\nSleepTime=5\r\n"));
    ASSERT_TRUE(ansi.WriteNumber(L"Set", L"Language", 4));
    // The raw bytes are compared, so a change to the other section or to the line ends would show
    // too, not just a wrong value.
    EXPECT_EQ(folder.Read("ansi.ini"), "[Set]\r\nLanguage=4\r\n[Reset]\r\nSleepTime=5\r\n");

    const IniFile fresh(folder.Path("new.ini"));
    ASSERT_TRUE(fresh.WriteNumber(L"Set", L"Language", 2));
    EXPECT_EQ(folder.Read("new.ini"), "[Set]\r\nLanguage=2\r\n");
    ASSERT_TRUE(fresh.DeleteKey(L"Set", L"Language"));
    EXPECT_EQ(fresh.Text(L"Set", L"Language"), L"");
    // The temporary file is named after the target with ".tmp" added, and none may remain after a
    // successful write or delete.
    EXPECT_FALSE(std::filesystem::exists(folder.Path("new.ini.tmp")));
}

// A write that cannot be completed reports it and leaves the old file as it
// was, with no temporary file behind.
TEST(IniFile, AFailedWriteReportsItAndKeepsTheOldFile)
{
    TempFolder folder;
    const std::string before = "[Set]\r\nLanguage=1\r\n[Reset]\r\nSleepTime=5\r\n[CloseConfig]\r\nRemind=1\r\n";
    // Each fault is a function that makes its guard when called. Guards built in the table itself
    // would all be active at once, and during the setup of the files as well.
    const struct { const char* name; std::function<std::unique_ptr<DiskRoomGuard>()> fault; } cases[] = {
        {"a full disk", [] { return std::make_unique<DiskRoomGuard>(16); }},
        {"no room at all", [] { return std::make_unique<DiskRoomGuard>(0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const IniFile ini(folder.Write("Set.ini", before));
        {
            // The guard lives until the end of this block, so the checks below run with normal
            // disk room again.
            const auto fault = c.fault();
            EXPECT_FALSE(ini.WriteNumber(L"Set", L"Language", 9));
        }
        // The whole content is compared, since a write that failed halfway could leave Language
        // right and still lose the later sections.
        EXPECT_EQ(folder.Read("Set.ini"), before);
        EXPECT_EQ(ini.Number(L"Set", L"Language"), 1);
        EXPECT_FALSE(std::filesystem::exists(folder.Path("Set.ini.tmp")));
    }
    // A temporary file left by a write that was killed is no obstacle.
    folder.Write("Set.ini.tmp", "[Set]\r\nLang");
    // The leftover is cut in the middle of a key. The write has to replace it; appending to it or
    // refusing to start would leave the setting at 1.
    EXPECT_TRUE(IniFile(folder.Path("Set.ini")).WriteNumber(L"Set", L"Language", 9));
    EXPECT_EQ(IniFile(folder.Path("Set.ini")).Number(L"Set", L"Language"), 9);
}

// While one thread keeps writing, the file as anybody reads it is never empty
// or cut: a process killed at any moment leaves a whole file. A reader that
// has the file open (as the profile functions do for a moment) delays a write
// but does not make it fail.
TEST(IniFile, TheFileIsWholeAtEveryMoment)
{
    TempFolder folder;
    std::string text = "[Set]\r\nLanguage=1\r\n[PublicLed]\r\n";
    for (int n = 0; n < 3000; ++n)
        text += "Led" + std::to_string(n) + "=" + std::to_string(n * 7) + "\r\n";
    // This last section is the mark of a whole file: a copy cut anywhere before the end lacks it.
    text += "[CloseConfig]\r\nRemind=1\r\n";
    const std::wstring path = folder.Write("Set.ini", text);

    // Both are shared by the two threads, so they are atomic; the reading loop runs until the
    // writer clears the flag.
    std::atomic<bool> writing{true};
    std::atomic<int> failed{0};
    std::thread writer([&] {
        for (int n = 0; n < 100; ++n)
            failed += IniFile(path).WriteNumber(L"Set", L"Language", n) ? 0 : 1;
        writing = false;
    });
    int reads = 0, cut = 0;
    // The pause is in the loop header so that the "continue" after a failed open waits as well,
    // instead of spinning.
    for (; writing; Sleep(1)) {
        // Delete is shared too: Windows refuses to replace or rename a file while a handle that
        // does not share delete is open on it.
        HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            continue;
        // Language grows from one digit to two at most, so 64 spare bytes hold any whole version
        // in one read. An empty file leaves read at 0 and counts as cut.
        std::string bytes(text.size() + 64, '\0');
        DWORD read = 0;
        ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
        CloseHandle(file);
        bytes.resize(read);
        ++reads;
        if (bytes.find("[CloseConfig]\r\nRemind=1\r\n") == std::string::npos)
            ++cut;
    }
    // The thread uses locals of this test by reference and must end before they go; after the join
    // the count of failures is final.
    writer.join();
    // With no successful read the check for cut files would pass without having looked at
    // anything.
    EXPECT_GT(reads, 0);
    EXPECT_EQ(cut, 0) << "of " << reads << " reads";
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(IniFile(path).Number(L"Set", L"Language"), 99);
}
