// Decisions of the dialogs that need no window.
#include "shell/SettingRules.h"
#include "base/IniFile.h"
#include "shell/VersionFiles.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <climits>

// Tables of inputs and expected results for the decisions behind the dialogs: which sensor rows a
// chip shows, how typed times are read and limited, which addresses may be opened or downloaded
// from, and what the version files yield. Most are plain function calls; the version file test
// also writes small files into a temporary folder. The failure messages carry the input, so a
// broken row can be found without a debugger.
TEST(ChipRows, EachChipShowsItsSensorRows)
{
    // Unchanged differs from Hidden: for a chip the rules do not know, such as 5, -1 or 42, the
    // rows are left as they are, while 0, 2 and 9 hide all three.
    constexpr RowState U = RowState::Unchanged, H = RowState::Hidden, S = RowState::Shown;
    struct Case {
        int chip;
        RowState straight, ripple, liftOff;
        const wchar_t* low;
        const wchar_t* high;
    } cases[] = {
        {0, H, H, H, nullptr, nullptr}, {2, H, H, H, nullptr, nullptr}, {9, H, H, H, nullptr, nullptr},
        {3, S, H, H, nullptr, nullptr}, {4, S, S, S, nullptr, nullptr}, {6, S, S, S, L"1mm", L"2mm"},
        {7, S, S, S, L"2mm", L"3mm"},   {8, S, S, H, nullptr, nullptr}, {5, U, U, U, nullptr, nullptr},
        {-1, U, U, U, nullptr, nullptr}, {42, U, U, U, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        const ChipRows rows = ChipRowsFor(c.chip);
        EXPECT_EQ(rows.straightLine, c.straight) << c.chip;
        EXPECT_EQ(rows.ripple, c.ripple) << c.chip;
        EXPECT_EQ(rows.liftOff, c.liftOff) << c.chip;
        // Compares the text, not the pointer. Two nulls are equal, but null and an empty text are
        // not, so a row without labels must really return null.
        EXPECT_STREQ(rows.liftOffLow, c.low) << c.chip;
        EXPECT_STREQ(rows.liftOffHigh, c.high) << c.chip;
    }
}

TEST(TimeValues, TypedTextsAndLimits)
{
    // Leading blanks are skipped and reading stops at the first character that is no digit, so "
    // 12abc" gives 12. No digits give 0, and numbers too large for an int stop at INT_MAX or
    // INT_MIN instead of wrapping.
    struct Case {
        const wchar_t* text;
        int number;
    } typed[] = {{L"0", 0}, {L"75", 75}, {L" 12abc", 12}, {L"", 0}, {L"abc", 0}, {L"-5", -5},
                 {L"99999999999999", INT_MAX}, {L"-99999999999999", INT_MIN}};
    for (const Case& c : typed)
        EXPECT_EQ(LeadingInt(c.text), c.number) << c.text;  // how typed times are read

    // The limits are 1 and 60, both allowed: 0 is raised to 1, 75 is lowered to 60 and 30 passes
    // unchanged.
    EXPECT_EQ(LimitToRange(0, kMinSleepMinutes, kMaxSleepMinutes), 1);
    EXPECT_EQ(LimitToRange(75, kMinSleepMinutes, kMaxSleepMinutes), 60);
    EXPECT_EQ(LimitToRange(30, kMinSleepMinutes, kMaxSleepMinutes), 30);
    EXPECT_EQ(LimitToRange(INT_MIN, 1, 120), 1);
}

TEST(LinkTargets, OnlyWebAddressesOpen)
{
    // `web` needs http or https in any letter case and a host after it; `secure` needs https as
    // well. A quote, a tab or a leading blank rejects the whole target instead of being trimmed.
    struct Case {
        const wchar_t* target;
        bool web;
        bool secure;
    } cases[] = {
        {L"https://www.example.com/", true, true},
        {L"HTTPS://WWW.EXAMPLE.COM/manual", true, true},
        {L"http://www.example.com", true, false},
        {L"HtTp://example.com/a?b=c", true, false},
        {L"", false, false},
        {L"https://", false, false},
        {L"https:///etc", false, false},
        {L"calc.exe", false, false},
        {L"C:\\Windows\\System32\\cmd.exe", false, false},
        {L"file:///C:/Windows/win.ini", false, false},
        {L"ftp://example.com", false, false},
        {L"https://example.com/\" -x", false, false},
        {L" https://example.com", false, false},
        {L"https://exa\tmple.com", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsWebAddress(c.target), c.web) << c.target;
        EXPECT_EQ(IsSecureWebAddress(c.target), c.secure) << c.target;
    }
}

TEST(VersionDownloads, AddressesAndFileNames)
{
    // https is accepted for any proper host, plain http just for the local machine. The host must
    // match as a whole: 127.0.0.1.example.com merely begins like the local address, and a user
    // part before the host is refused too.
    struct Address {
        const wchar_t* address;
        bool allowed;
    } addresses[] = {
        {L"https://update.example.com/SeverVersion.json", true},
        {L"HTTPS://update.example.com/v.json", true},
        {L"http://127.0.0.1:8080/SeverVersion.json", true},
        {L"http://localhost/v.json", true},
        {L"http://[::1]:99/v.json", true},
        {L"http://update.example.com/SeverVersion.json", false},
        {L"http://127.0.0.1.example.com/v.json", false},
        {L"http://user@127.0.0.1/v.json", false},
        {L"0", false},
        {L"file:///C:/x.json", false},
        {L"ftp://127.0.0.1/x", false},
        {L"https://", false},
        {L"https://a b/", false},
    };
    for (const Address& a : addresses)
        EXPECT_EQ(IsAllowedDownloadAddress(a.address), a.allowed) << a.address;

    // The query and fragment are cut first, then the part behind the last slash is taken:
    // "file.bin?x=1#top" gives "file.bin". The result is empty when that part is no plain file
    // name: nothing at all, "..", one with a backslash or colon, or one ending in a dot, which
    // Windows would drop.
    struct Name {
        const wchar_t* address;
        const wchar_t* name;
    } names[] = {
        {L"https://h/dir/file.bin", L"file.bin"},
        {L"https://h/file.bin?x=1#top", L"file.bin"},
        {L"https://h/dir/", L""},
        {L"https://h/..", L""},
        {L"https://h/a/..\\..\\evil.exe", L""},
        {L"https://h/C:evil", L""},
        {L"https://h/name.", L""},
        {L"UserManual.pdf", L"UserManual.pdf"},
    };
    for (const Name& n : names)
        EXPECT_EQ(PlainFileNameOfAddress(n.address), n.name) << n.address;
}

TEST(VersionFiles, ReadWhatIsThereAndKeepTheRest)
{
    TempFolder folder;
    // The start values stand for "unknown". The reader must leave them alone for whatever it
    // cannot find.
    const std::wstring cur0 = L"0", url0 = L"0";
    // A missing address still lets the version through, but the result is false. A version that is
    // a number stops the reading, so the address keeps "0" as well, although it is a text.
    struct Case {
        const char* json;  // null: no file
        const wchar_t* cur;
        const wchar_t* url;
        bool complete;
    } cases[] = {
        {nullptr, L"0", L"0", false},
        {"{\"LocalVersion\":{\"CurVersion\":\"1.0.0\",\"SeverCenterURL\":\"https://h/v.json\"}}", L"1.0.0",
         L"https://h/v.json", true},
        {"{\"LocalVersion\":{\"CurVersion\":\"1.2\"}}", L"1.2", L"0", false},          // a key missing
        {"{\"LocalVersion\":{\"CurVersion\":7,\"SeverCenterURL\":\"x\"}}", L"0", L"0", false},  // not a text
        {"not json", L"0", L"0", false},
    };
    for (const Case& c : cases) {
        const std::wstring path = folder.Path(L"LocalVersion.json");
        // Removes the file of the previous row, so that the row without JSON really finds none.
        DeleteFileW(path.c_str());
        if (c.json)
            folder.Write(L"LocalVersion.json", c.json);
        // New copies for each row, or a value read earlier could hide one that was not read.
        std::wstring cur = cur0, url = url0;
        EXPECT_EQ(ReadLocalVersionFile(path, cur, url), c.complete) << (c.json ? c.json : "none");
        EXPECT_EQ(cur, c.cur);
        EXPECT_EQ(url, c.url);
    }

    // A version is only shown: an overlong one is cut.
    folder.Write(L"SeverVersion.json", "{\"SeverVersion\":{\"MaxVersion\":\"" + std::string(5000, '9') + "\"}}");
    // Cutting is not an error: 5000 digits still return true and leave the first kMaxVersionLength
    // of them.
    std::wstring latest = L"0";
    EXPECT_TRUE(ReadServerVersionFile(folder.Path(L"SeverVersion.json"), latest));
    EXPECT_EQ(latest, std::wstring(kMaxVersionLength, L'9'));
    // The local version comes first and the latest second; an unknown one is shown as its start
    // value "0".
    EXPECT_EQ(VersionLabelText(L"1.0.0", L"0"), L"当前版本1.0.0，最新版本：0");
}
