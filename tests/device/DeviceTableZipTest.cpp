// The zip layer under the device table: extraction, hostile names, passwords,
// damaged data, attributes and times.
#include "TestArchive.h"

#include "device/ZipArchive.h"

#include <cstring>

namespace fs = std::filesystem;

namespace {

// Open uses this unless a test names another password, and most encrypted entries below are
// written with it.
constexpr char kPassword[] = "KqWmzrTbHlAvEnPsd";

class DeviceTableZip : public ScratchFolderTest {
protected:
    // Opens the archive with root = the scratch folder's "out".
    ZipHandle* Open(const fs::path& zip, const char* password = kPassword)
    {
        // A failed open gives null, so the root is set only on a real handle and the null goes
        // back to the caller. Tests that need the archive assert on it before going further.
        ZipHandle* h = OpenZipArchive(zip.wstring().c_str(), password);
        if (h)
            h->archive->SetRoot((folder_ / "out").wstring().c_str());
        return h;
    }
    // Extracts every entry under its cleaned name; returns the codes.
    std::vector<int32_t> ExtractAll(ZipHandle* h)
    {
        std::vector<int32_t> codes;
        ZipEntry count;
        // Index -1 asks about the archive instead of an entry: index then holds the number of
        // entries, which is 1 for the one-file archive in MissingArchiveAndBadHandles. It serves
        // as the loop bound below.
        EXPECT_EQ(GetZipEntry(h, -1, &count), kZipOk);
        for (int32_t i = 0; i < count.index; ++i) {
            ZipEntry e;
            GetZipEntry(h, i, &e);
            // A failed entry does not end the loop, so the codes line up with the entries in
            // archive order and a test can check what follows a bad one.
            codes.push_back(ExtractZipEntry(h, i, e.name));
        }
        return codes;
    }
};

TEST(DeviceTableZipNames, CleaningKeepsEveryNameBelowTheRoot)
{
    // Separators stay as they were written; only drive prefixes, leading separators and climbing
    // parts go. In a\..\..\x the first .. cancels a and the second has nothing left to climb,
    // which leaves x. In a/b/../../c/x the two cancel b and a, which leaves c/x. Two dots inside a
    // longer part, as in a..b, are an ordinary name.
    const struct { const wchar_t* in; const wchar_t* out; } cases[] = {
        {L"Ndevice.json", L"Ndevice.json"},
        {L"img/a.png", L"img/a.png"},
        {L"C:x", L"x"},
        {L"C:\\Windows\\x", L"Windows\\x"},
        {L"..\\x", L"x"},
        {L"../../x", L"x"},
        {L"a\\..\\..\\x", L"x"},
        {L"a/b/../../c/x", L"c/x"},
        {L"/x", L"x"},
        {L"\\\\server\\share\\x", L"server\\share\\x"},
        {L"D:/../x", L"x"},
        {L"a..b\\x", L"a..b\\x"},
    };
    for (const auto& c : cases) {
        // Cleaning rewrites the name in place, so each case needs a writable copy in a buffer of
        // the full path size.
        wchar_t name[kZipMaxPath] = {};
        wcscpy(name, c.in);
        CleanZipEntryName(name);
        EXPECT_STREQ(name, c.out) << "from " << fs::path(c.in).string();
    }
}

TEST_F(DeviceTableZip, ExtractsFilesAndFoldersAndHostileNamesBelowTheRoot)
{
    const fs::path zip = folder_ / "a.zip";
    // After name, content and password come the compression method (0 is stored), the host and the
    // attributes; 0x10 marks a directory. The hostile names end in x1 to x4, so each form lands in
    // a file of its own and cannot hide another's failure.
    std::vector<TestZipEntry> entries = {
        {"Ndevice.json", "{\"NDevice\":[]}", kPassword},
        {"img/a.png", std::string(40000, 'p'), kPassword},
        {"empty/", "", nullptr, Z_DEFLATED, 0, 0x10},
        {"C:x1", "drive", kPassword, 0},
        {"..\\x2", "up", kPassword},
        {"a\\..\\..\\x3", "climb", kPassword},
        {"/x4", "absolute", kPassword},
    };
    WriteTestZip(zip, entries);
    ZipHandle* h = Open(zip);
    ASSERT_NE(h, nullptr);
    // One code for each of the seven entries, the folder included: a hostile name is cleaned and
    // extracted, not refused.
    EXPECT_EQ(ExtractAll(h), std::vector<int32_t>(7, kZipOk));
    EXPECT_EQ(CloseZipArchive(h), kZipOk);

    const fs::path out = folder_ / "out";
    EXPECT_EQ(ReadTestFile(out / "Ndevice.json"), "{\"NDevice\":[]}");
    EXPECT_EQ(ReadTestFile(out / "img" / "a.png"), std::string(40000, 'p'));
    EXPECT_TRUE(fs::is_directory(out / "empty"));
    EXPECT_EQ(ReadTestFile(out / "x1"), "drive");
    EXPECT_EQ(ReadTestFile(out / "x2"), "up");
    EXPECT_EQ(ReadTestFile(out / "x3"), "climb");
    EXPECT_EQ(ReadTestFile(out / "x4"), "absolute");
    // Nothing landed beside the root.
    for (const char* name : {"x1", "x2", "x3", "x4"})
        EXPECT_FALSE(fs::exists(folder_ / name)) << name;
}

TEST_F(DeviceTableZip, WrongPasswordFailsAndLeavesNoFile)
{
    const fs::path zip = folder_ / "a.zip";
    // One stored and one deflated entry, since wrongly decrypted data takes a different way to
    // failure when it also has to be inflated.
    WriteTestZip(zip, {{"stored.txt", "plain text", "AnotherPassword", 0},
                       {"deflated.txt", std::string(5000, 'd'), "AnotherPassword"}});
    // Opening succeeds with a wrong or empty password, because the password is only put to the
    // test when an entry is extracted.
    for (const char* password : {kPassword, ""}) {
        ZipHandle* h = Open(zip, password);
        ASSERT_NE(h, nullptr);
        // The header's check byte refuses a wrong password, except for the one
        // in 256 that passes it by chance (the headers are random): the CRC
        // check then refuses the data. Either way the entry fails.
        for (int32_t rc : ExtractAll(h))
            EXPECT_TRUE(rc == kZipWrongPassword || rc == kZipDataError) << rc;
        // This has to be read before the archive is closed, as a successful close sets the last
        // error back to kZipOk.
        EXPECT_TRUE(g_ZipLastError == kZipWrongPassword || g_ZipLastError == kZipDataError);
        CloseZipArchive(h);
        // Data may already have been written when the CRC check refuses it, so a failed entry must
        // take its output file away again.
        EXPECT_FALSE(fs::exists(folder_ / "out" / "stored.txt"));
        EXPECT_FALSE(fs::exists(folder_ / "out" / "deflated.txt"));
    }
}

TEST_F(DeviceTableZip, DamagedDataIsDeletedAndCountsAsFailed)
{
    const fs::path zip = folder_ / "a.zip";
    const std::string content = "0123456789abcdefghij";
    // Stored and without a password, the content stands in the archive byte for byte, so it can be
    // found and damaged there. The second entry shows that one failure does not spoil the next
    // extraction.
    WriteTestZip(zip, {{"stored.txt", content, nullptr, 0}, {"good.txt", "good", nullptr, 0}});
    // Flip one byte of the stored data: the CRC no longer matches.
    std::string bytes = ReadTestFile(zip);
    const size_t at = bytes.find(content);
    ASSERT_NE(at, std::string::npos);
    // Turns the character '5' (0x35) into 0x15. The length and all headers stay intact, so only
    // the CRC can notice.
    bytes[at + 5] ^= 0x20;
    WriteTestFile(zip, bytes);

    ZipHandle* h = Open(zip);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(ExtractAll(h), (std::vector<int32_t>{kZipDataError, kZipOk}));
    CloseZipArchive(h);
    EXPECT_FALSE(fs::exists(folder_ / "out" / "stored.txt"));
    EXPECT_EQ(ReadTestFile(folder_ / "out" / "good.txt"), "good");
}

TEST_F(DeviceTableZip, MissingArchiveAndBadHandles)
{
    EXPECT_EQ(OpenZipArchive((folder_ / "missing.zip").wstring().c_str(), kPassword), nullptr);
    EXPECT_EQ(g_ZipLastError, kZipCannotOpen);
    // A file that exists but holds no archive gives the same code as a missing one.
    WriteTestFile(folder_ / "junk.zip", "this is no zip archive");
    EXPECT_EQ(OpenZipArchive((folder_ / "junk.zip").wstring().c_str(), kPassword), nullptr);
    EXPECT_EQ(g_ZipLastError, kZipCannotOpen);

    ZipEntry e;
    EXPECT_EQ(GetZipEntry(nullptr, -1, &e), kZipBadArgument);
    EXPECT_EQ(g_ZipLastError, kZipBadArgument);
    EXPECT_EQ(CloseZipArchive(nullptr), kZipBadArgument);
    // The first field tells what kind of handle this is, and 2 is not the kind these calls take.
    // The archive pointer is null, so the handle must be refused before the archive is used.
    ZipHandle other{2, nullptr};
    EXPECT_EQ(GetZipEntry(&other, -1, &e), kZipWrongHandle);
    EXPECT_EQ(ExtractZipEntry(&other, 0, L"x"), kZipWrongHandle);

    WriteTestZip(folder_ / "a.zip", {{"one.txt", "1", kPassword}});
    ZipHandle* h = Open(folder_ / "a.zip");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GetZipEntry(h, -1, &e), kZipOk);
    EXPECT_EQ(e.index, 1);
    // With one entry the accepted indexes are -1 and 0, so 1 and -2 are the nearest values outside
    // on either side.
    EXPECT_EQ(GetZipEntry(h, 1, &e), kZipBadArgument);
    EXPECT_EQ(GetZipEntry(h, -2, &e), kZipBadArgument);
    EXPECT_EQ(ExtractZipEntry(h, 1, L"one.txt"), kZipBadArgument);
    EXPECT_EQ(CloseZipArchive(h), kZipOk);
    // The refused calls above left kZipBadArgument here; a successful call clears it.
    EXPECT_EQ(g_ZipLastError, kZipOk);
}

// Joins the two halves of a FILETIME into one count of 100 ns units, so that times can be compared
// and calculated as plain numbers.
uint64_t Ticks(const FILETIME& t) { return (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime; }

// Builds an extended timestamp extra block: the ID "UT", a two-byte size, a flags byte and the
// times in seconds since 1970. Flag bits 0, 1 and 2 announce modification, access and creation
// time, in that order, so the caller must pass as many times as it sets bits.
std::string TimestampBlock(uint8_t flags, std::vector<uint32_t> times)
{
    std::string block = "UT";
    // The size counts the flags byte and four bytes for each time, but not the ID or itself: three
    // times give 13, one gives 5.
    const uint16_t size = static_cast<uint16_t>(1 + 4 * times.size());
    block += static_cast<char>(size & 0xFF);
    block += static_cast<char>(size >> 8);
    block += static_cast<char>(flags);
    // Low byte first: 1000 is 0x3E8 and becomes E8 03 00 00.
    for (uint32_t t : times)
        for (int i = 0; i < 4; ++i)
            block += static_cast<char>((t >> (8 * i)) & 0xFF);
    return block;
}

TEST_F(DeviceTableZip, AttributesAndTimesFollowTheEntryHost)
{
    // The high byte of this field names the system that made the entry, 3 for Unix. Such entries
    // keep their file mode in the upper 16 bits of the attributes, hence the shifts below.
    constexpr unsigned long kUnix = 3u << 8;
    // ID 0x9999, size 2, then "zz". The length is given explicitly because the zero byte would
    // otherwise end the string after three characters.
    const std::string other = std::string("\x99\x99\x02\x00zz", 6); // an unrelated block first
    // The packed MS-DOS time 0x5A8C6000 has the date in its upper half: 0x5A8C is year 45 after
    // 1980, month 4, day 12. The lower half 0x6000 is 12:00:00.
    WriteTestZip(folder_ / "a.zip",
                 {
                     {"dos.txt", "d", kPassword, 0, 0, 0x23},
                     {"unixrw.txt", "u", kPassword, 0, kUnix, 0100644u << 16},
                     {"unixro.txt", "u", kPassword, 0, kUnix, 0100444u << 16},
                     {"unixdir/", "", nullptr, 0, kUnix, (040755u << 16) | 0x40000000u},
                     {"ut.txt", "t", kPassword, 0, 0, 0x20, 0x5A8C6000, other + TimestampBlock(7, {1000, 2000, 3000})},
                     {"utm.txt", "t", kPassword, 0, 0, 0x20, 0x5A8C6000, TimestampBlock(1, {1700000000})},
                 });
    ZipHandle* h = Open(folder_ / "a.zip");
    ASSERT_NE(h, nullptr);
    // MS-DOS attributes pass through unchanged. Unix modes are translated: 0644 gives archive
    // (0x20), 0444 has no write bit and adds read-only (0x21), and a directory gives 0x10 with
    // 0x20.
    const uint32_t expected[] = {0x23, 0x20, 0x21, 0x30, 0x20, 0x20};
    for (int i = 0; i < 6; ++i) {
        ZipEntry e;
        ASSERT_EQ(GetZipEntry(h, i, &e), kZipOk);
        EXPECT_EQ(e.index, i);
        EXPECT_EQ(e.attributes, expected[i]) << i;
    }

    ZipEntry dos, ut, utm;
    GetZipEntry(h, 0, &dos);
    GetZipEntry(h, 4, &ut);
    GetZipEntry(h, 5, &utm);
    // MS-DOS time 2025-04-12 12:00:00 local, converted to UTC.
    SYSTEMTIME st = {2025, 4, 0, 12, 12, 0, 0, 0};
    // MS-DOS times carry no time zone. The expected value therefore goes through the same
    // local-to-UTC conversion and follows the zone of the machine running the test.
    FILETIME local, utc;
    SystemTimeToFileTime(&st, &local);
    LocalFileTimeToFileTime(&local, &utc);
    EXPECT_EQ(Ticks(dos.modificationTime), Ticks(utc));
    EXPECT_EQ(Ticks(dos.accessTime), Ticks(utc));
    EXPECT_EQ(Ticks(dos.creationTime), Ticks(utc));
    // The 11644473600 seconds from 1601, where FILETIME starts, to 1970, in units of 100 ns.
    constexpr uint64_t kEpoch = 116444736000000000ull;
    EXPECT_EQ(Ticks(ut.modificationTime), 1000 * 10000000ull + kEpoch);
    EXPECT_EQ(Ticks(ut.accessTime), 2000 * 10000000ull + kEpoch);
    EXPECT_EQ(Ticks(ut.creationTime), 3000 * 10000000ull + kEpoch);
    EXPECT_EQ(Ticks(utm.modificationTime), 1700000000ull * 10000000ull + kEpoch);
    // This block has flag bit 0 alone, so the access time falls back to the MS-DOS time.
    EXPECT_EQ(Ticks(utm.accessTime), Ticks(utc));

    // An extracted file carries its modification time; a read-only entry
    // stays writable by its owner's next extraction only through the layer.
    ASSERT_EQ(ExtractZipEntry(h, 5, utm.name), kZipOk);
    WIN32_FILE_ATTRIBUTE_DATA data;
    ASSERT_TRUE(GetFileAttributesExW((folder_ / "out" / "utm.txt").wstring().c_str(), GetFileExInfoStandard, &data));
    EXPECT_EQ(Ticks(data.ftLastWriteTime), Ticks(utm.modificationTime));
    CloseZipArchive(h);
}

// Every start extracts the archive again: entries marked read-only, hidden or
// system must not make the next extraction fail, nor must such a file left
// from before.
TEST_F(DeviceTableZip, EntriesWithReadOnlyHiddenOrSystemAttributesExtractAgain)
{
    constexpr unsigned long kUnix = 3u << 8;
    // 0x20 is archive; read-only adds 1, hidden 2 and system 4, so 0x27 carries all three at once.
    WriteTestZip(folder_ / "a.zip", {{"ro.txt", "r", kPassword, 0, 0, 0x21},
                                     {"hidden.txt", "h", kPassword, 0, 0, 0x22},
                                     {"system.txt", "s", kPassword, 0, 0, 0x24},
                                     {"all.txt", "a", kPassword, 0, 0, 0x27},
                                     {"unixro.txt", "u", kPassword, 0, kUnix, 0100444u << 16}});
    WriteTestFile(folder_ / "out" / "unixro.txt", "left from before");
    // Windows denies overwriting a read-only file, and also replacing a hidden or system file
    // without asking for those attributes, so extraction has to deal with them first.
    SetFileAttributesW((folder_ / "out" / "unixro.txt").wstring().c_str(),
                       FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    // The first round meets the planted file, the second the files that the first one extracted.
    for (int start = 0; start < 2; ++start) {
        ZipHandle* h = Open(folder_ / "a.zip");
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(ExtractAll(h), std::vector<int32_t>(5, kZipOk)) << "start " << start;
        CloseZipArchive(h);
    }
    for (const char* name : {"ro.txt", "hidden.txt", "system.txt", "all.txt", "unixro.txt"}) {
        // A missing file fails this check as well, since GetFileAttributesW then returns a value
        // with all bits set.
        const DWORD attributes = GetFileAttributesW((folder_ / "out" / name).wstring().c_str());
        EXPECT_EQ(attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM), 0u) << name;
    }
    // The old content must be replaced, not merely left in place behind a success code.
    EXPECT_EQ(ReadTestFile(folder_ / "out" / "unixro.txt"), "u");
}

} // namespace
