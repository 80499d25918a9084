/*
 * Opens a zip archive through minizip, describes its entries by index and extracts them below a
 * root folder. OpenZipArchive creates the handle, GetZipEntry and ExtractZipEntry check it and
 * pass the work to ZipArchive, and CloseZipArchive frees everything. The minizip reader has one
 * current position and at most one open entry; currentIndex and openEntry mirror them and must
 * change together with the reader. Nothing here takes a lock, so calls on one handle must not
 * overlap. Each of the four calls also leaves its result in g_ZipLastError, which all archives
 * share.
 */
#include "device/ZipArchive.h"

#include <zlib.h>
#include <minizip/unzip.h>
#include <minizip/iowin32.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

int32_t g_ZipLastError = 0;

namespace {

// Attributes that keep CREATE_ALWAYS from replacing a file.
constexpr DWORD kUnreplaceable = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

unzFile Reader(const ZipArchive* archive) { return static_cast<unzFile>(archive->reader); }

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
// The top byte is widened to unsigned before the shift, because as an int it would be shifted into
// the sign bit.
uint32_t Le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }

FILETIME UnixTimeToFileTime(uint32_t seconds)
{
    // FILETIME counts 100 ns steps from 1601, so a second is 10000000 steps and the added constant
    // is the start of 1970. Second 0 gives exactly that constant.
    const uint64_t t = static_cast<uint64_t>(seconds) * 10000000ull + 116444736000000000ull;
    return FILETIME{static_cast<DWORD>(t), static_cast<DWORD>(t >> 32)};
}

// The high word is the date and the low word the time. MS-DOS stamps are local time without a
// zone, so the result depends on the time zone of this computer.
FILETIME DosTimeToUtc(uint32_t dosDateTime)
{
    FILETIME local = {}, utc = {};
    DosDateTimeToFileTime(static_cast<WORD>(dosDateTime >> 16), static_cast<WORD>(dosDateTime & 0xFFFF), &local);
    LocalFileTimeToFileTime(&local, &utc);
    return utc;
}

// The Info-ZIP extended timestamp block ("UT") of a local extra field, when
// present, replaces the times taken from the MS-DOS fields.
void ApplyExtendedTimestamp(const std::vector<uint8_t>& extra, ZipEntry* entry)
{
    size_t offset = 0;
    // Each block is a two-byte id, a two-byte size and then the data. The condition guarantees the
    // four header bytes and at least one byte after them.
    while (offset + 4 < extra.size()) {
        const uint16_t id = Le16(&extra[offset]);
        const size_t size = Le16(&extra[offset + 2]);
        if (id == 0x5455) {
            // A block that claims more than the field holds is cut at the field's end.
            const size_t end = std::min(extra.size(), offset + 4 + size);
            size_t p = offset + 4;
            if (p >= end)
                return;
            const uint8_t flags = extra[p++];
            FILETIME* targets[3] = {&entry->modificationTime, &entry->accessTime, &entry->creationTime};
            // The times are stored in bit order, and only those whose bit is set. Flags 0x03 mean
            // nine bytes: the flags, the modification time and the access time; the creation time
            // keeps its MS-DOS value. A block that ends early keeps the times already read.
            for (int bit = 0; bit < 3; ++bit) {
                if (!(flags & (1 << bit)))
                    continue;
                if (p + 4 > end)
                    return;
                *targets[bit] = UnixTimeToFileTime(Le32(&extra[p]));
                p += 4;
            }
            return;
        }
        // Steps over the header and the data: a block of size 10 at offset 0 puts the next one at
        // 14.
        offset += size + 4;
    }
}

uint32_t EntryAttributes(const unz_file_info64& info)
{
    const uint32_t host = (info.version >> 8) & 0xFF;
    const uint32_t external = static_cast<uint32_t>(info.external_fa);
    bool folder, archive, hidden = false, readOnly, system = false;
    // The host system decides how the external attributes are read. For these hosts the low byte
    // holds the MS-DOS attribute bits. Otherwise the upper 16 bits are taken as a Unix mode:
    // 0x41ED0000 (mode 040755) has the directory bit and the owner's write bit, so it becomes a
    // folder that is not read-only.
    if (host == 0 || host == 7 || host == 11 || host == 14) {
        readOnly = external & 0x01;
        hidden = external & 0x02;
        system = external & 0x04;
        folder = external & 0x10;
        archive = external & 0x20;
    } else {
        folder = external & 0x40000000u;
        readOnly = !(external & 0x00800000u);
        archive = true;
    }
    return (folder ? FILE_ATTRIBUTE_DIRECTORY : 0) | (archive ? FILE_ATTRIBUTE_ARCHIVE : 0) |
           (hidden ? FILE_ATTRIBUTE_HIDDEN : 0) | (readOnly ? FILE_ATTRIBUTE_READONLY : 0) |
           (system ? FILE_ATTRIBUTE_SYSTEM : 0);
}

int32_t ReaderErrorCode(int rc)
{
    return rc == UNZ_BADZIPFILE ? kZipCorrupt : kZipReadFailed;
}

// Traditional PKWARE decryption of the 12-byte encryption header: its last
// byte must equal the check byte, or the password is wrong.
bool PasswordMatches(const char* password, const uint8_t header[12], uint8_t check)
{
    const z_crc_t* table = get_crc_table();
    uint32_t k0 = 0x12345678, k1 = 0x23456789, k2 = 0x34567890;
    auto update = [&](uint8_t c) {
        // The order matters: k1 uses the new k0, and k2 uses the new k1.
        k0 = table[(k0 ^ c) & 0xFF] ^ (k0 >> 8);
        k1 = (k1 + (k0 & 0xFF)) * 134775813u + 1;
        k2 = table[(k2 ^ (k1 >> 24)) & 0xFF] ^ (k2 >> 8);
    };
    for (const char* p = password; *p; ++p)
        update(static_cast<uint8_t>(*p));
    uint8_t plain = 0;
    for (int i = 0; i < 12; ++i) {
        const uint16_t t = static_cast<uint16_t>((k2 | 2) & 0xFFFF);
        plain = header[i] ^ static_cast<uint8_t>((t * (t ^ 1)) >> 8);
        update(plain);
    }
    return plain == check;
}

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

void DeletePartialFile(const std::wstring& path)
{
    // DeleteFileW refuses a read-only file, so the attributes are cleared first.
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(path.c_str());
}

} // namespace

// Works in place and only ever shortens the name. It repeats until nothing changes, because one
// removal can expose the next prefix: "C:\..\a.txt" becomes "\..\a.txt", then "..\a.txt", then
// "a.txt".
void CleanZipEntryName(wchar_t* name)
{
    static const wchar_t* const kClimbs[] = {L"\\..\\", L"\\../", L"/../", L"/..\\"};
    for (bool changed = true; changed;) {
        changed = false;
        const size_t length = wcslen(name);
        size_t drop = 0;
        if (length >= 2 && name[1] == L':') {
            drop = 2;
        } else if (length >= 1 && IsSeparator(name[0])) {
            drop = 1;
        } else {
            for (const wchar_t* climb : kClimbs) {
                if (const wchar_t* found = wcsstr(name, climb)) {
                    // Everything up to and including the climb goes, not just the folder before
                    // it: "a\b\..\c.txt" becomes "c.txt".
                    drop = static_cast<size_t>(found - name) + 4;
                    break;
                }
            }
            if (!drop && length >= 3 && name[0] == L'.' && name[1] == L'.' && IsSeparator(name[2]))
                drop = 3;
        }
        if (drop) {
            // The extra character moves the terminating zero along with the text.
            wmemmove(name, name + drop, length - drop + 1);
            changed = true;
        }
    }
}

// Creates the missing folders from the top down, since CreateDirectoryW makes only one level. base
// and path are joined as they are, so base must end in a separator. Failures are not reported;
// ExtractEntry notices them when it cannot create its file.
void CreateFolderPath(const wchar_t* base, const wchar_t* path)
{
    if (base && *base && wcslen(base) < kZipMaxPath && GetFileAttributesW(base) == INVALID_FILE_ATTRIBUTES)
        CreateDirectoryW(base, nullptr);
    if (!path || !*path || wcslen(path) >= kZipMaxPath)
        return;
    std::wstring p(path);
    size_t cut = p.find_last_of(L"\\/");
    // A trailing separator names the same folder as the text before it.
    while (cut != std::wstring::npos && cut + 1 == p.size()) {
        p.resize(cut);
        cut = p.find_last_of(L"\\/");
    }
    if (p.empty())
        return;
    // The parent is handled first, with base already joined in. With base "C:\out\" and path
    // "a\b", this call receives "C:\out\a". Each call gets a shorter path, which ends the
    // recursion.
    if (cut != std::wstring::npos && cut > 0)
        CreateFolderPath(nullptr, (base ? std::wstring(base) + p.substr(0, cut) : p.substr(0, cut)).c_str());
    const std::wstring full = (base ? std::wstring(base) : std::wstring()) + p;
    if (GetFileAttributesW(full.c_str()) == INVALID_FILE_ATTRIBUTES)
        CreateDirectoryW(full.c_str(), nullptr);
}

void ZipArchive::SetRoot(const wchar_t* folder)
{
    std::wstring r(folder ? folder : L"");
    // The root ends in a separator because entry names are appended to it directly.
    if (r.empty() || !IsSeparator(r.back()))
        r += L'\\';
    if (r.size() >= kZipMaxPath)
        r.resize(kZipMaxPath - 1);
    wcsncpy(root, r.c_str(), kZipMaxPath - 1);
    root[kZipMaxPath - 1] = 0;
}

// The reader can have only one entry open, so this runs before the reader is used for another.
// Calling it with nothing open is harmless.
void ZipArchive::CloseOpenEntry()
{
    if (openEntry != -1)
        unzCloseCurrentFile(Reader(this));
    openEntry = -1;
}

// The reader only steps forward, so going back means starting over: from 5 to 3 it returns to
// entry 0 and takes three steps. currentIndex is updated after each successful step, so it still
// matches the reader after a failure. Callers check the range of index.
int32_t ZipArchive::MoveTo(int32_t index)
{
    unzFile r = Reader(this);
    if (index < currentIndex) {
        if (unzGoToFirstFile(r) != UNZ_OK)
            return kZipReadFailed;
        currentIndex = 0;
    }
    while (currentIndex < index) {
        const int rc = unzGoToNextFile(r);
        if (rc != UNZ_OK)
            return ReaderErrorCode(rc);
        ++currentIndex;
    }
    return kZipOk;
}

int32_t ZipArchive::GetEntry(int32_t index, ZipEntry* entry)
{
    if (!entry || index < -1 || index >= entryCount)
        return kZipBadArgument;
    CloseOpenEntry();
    // A cached entry is returned without moving the reader, so its position may belong to another
    // entry.
    if (index == cachedIndex && index != -1) {
        *entry = cachedEntry;
        return kZipOk;
    }
    // Index -1 asks about the archive itself: a blank entry whose index field holds the number of
    // entries.
    if (index == -1) {
        *entry = ZipEntry{};
        entry->index = entryCount;
        return kZipOk;
    }
    if (int32_t rc = MoveTo(index))
        return rc;

    unzFile r = Reader(this);
    unz_file_info64 info = {};
    // One character longer than the limit passed to minizip and zeroed, because minizip adds no
    // terminator to a name that fills the limit.
    char rawName[kZipMaxPath + 1] = {};
    int rc = unzGetCurrentFileInfo64(r, &info, rawName, kZipMaxPath, nullptr, 0, nullptr, 0);
    if (rc != UNZ_OK)
        return ReaderErrorCode(rc);

    // The local header's extra field: read without decrypting anything.
    std::vector<uint8_t> extra;
    rc = unzOpenCurrentFile3(r, nullptr, nullptr, 1, nullptr);
    if (rc != UNZ_OK)
        return ReaderErrorCode(rc);
    // Without a buffer the call returns the size of the field; the second call must then deliver
    // exactly that many bytes.
    const int extraSize = unzGetLocalExtrafield(r, nullptr, 0);
    if (extraSize > 0) {
        extra.resize(static_cast<size_t>(extraSize));
        if (unzGetLocalExtrafield(r, extra.data(), static_cast<unsigned>(extraSize)) != extraSize) {
            unzCloseCurrentFile(r);
            return kZipReadFailed;
        }
    }
    unzCloseCurrentFile(r);

    ZipEntry e;
    e.index = index;
    MultiByteToWideChar(CP_UTF8, 0, rawName, -1, e.name, kZipMaxPath);
    e.name[kZipMaxPath - 1] = 0;
    CleanZipEntryName(e.name);
    e.attributes = EntryAttributes(info);
    e.modificationTime = e.accessTime = e.creationTime = DosTimeToUtc(static_cast<uint32_t>(info.dosDate));
    if (extra.size() > 4)
        ApplyExtendedTimestamp(extra, &e);
    e.compressedSize = static_cast<int32_t>(info.compressed_size);
    e.uncompressedSize = static_cast<int32_t>(info.uncompressed_size);

    // Stored only after every read succeeded, so a failure leaves the earlier cached entry usable.
    cachedEntry = e;
    cachedIndex = index;
    *entry = e;
    return kZipOk;
}

// Extracts one entry below root under the caller's name; the archive supplies the attributes, the
// times and the data. After the target file is created, each later step runs only while result is
// kZipOk, and all paths meet at the end, where the entry and the file are closed.
int32_t ZipArchive::ExtractEntry(int32_t index, const wchar_t* name)
{
    CloseOpenEntry();
    if (index < 0 || index >= entryCount || !name)
        return kZipBadArgument;
    ZipEntry entry;
    if (int32_t rc = GetEntry(index, &entry))
        return rc;
    // Needed even after GetEntry, which may have answered from its cache without moving the
    // reader.
    if (int32_t rc = MoveTo(index))
        return rc;

    std::wstring cleaned(name);
    {
        std::vector<wchar_t> buffer(cleaned.begin(), cleaned.end());
        buffer.push_back(0);
        CleanZipEntryName(buffer.data());
        cleaned = buffer.data();
    }
    if (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) {
        CreateFolderPath(root, cleaned.c_str());
        return kZipOk;
    }

    const size_t cut = cleaned.find_last_of(L"\\/");
    // Empty for a name without folders; then CreateFolderPath only makes sure that the root
    // exists.
    const std::wstring folderPart = cut == std::wstring::npos ? std::wstring() : cleaned.substr(0, cut + 1);
    CreateFolderPath(root, folderPart.c_str());
    const std::wstring target = std::wstring(root) + cleaned;
    // Every start extracts the archive again over the files of the last one:
    // a read-only, hidden or system file could not be replaced, so the files
    // are written without those attributes, and a file left with them (by an
    // earlier version or by hand) loses them first.
    const DWORD present = GetFileAttributesW(target.c_str());
    if (present != INVALID_FILE_ATTRIBUTES && (present & kUnreplaceable) && !(present & FILE_ATTRIBUTE_DIRECTORY))
        SetFileAttributesW(target.c_str(), present & ~kUnreplaceable);
    const DWORD attributes = entry.attributes & FILE_ATTRIBUTE_ARCHIVE;
    HANDLE file = CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              attributes ? attributes : FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return kZipCannotOpen;

    unzFile r = Reader(this);
    unz_file_info64 info = {};
    int32_t result = kZipOk;
    if (unzGetCurrentFileInfo64(r, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        result = kZipReadFailed;

    const char* password = archivePassword && *archivePassword ? archivePassword : nullptr;
    // Bit 0 of the flags marks an encrypted entry. The entry is opened raw so that the 12 header
    // bytes arrive undecrypted, then closed, since the real read has to start from the beginning
    // again.
    if (result == kZipOk && (info.flag & 1)) {
        // Tell a wrong password apart from damaged data before decrypting.
        uint8_t header[12] = {};
        if (unzOpenCurrentFile3(r, nullptr, nullptr, 1, nullptr) != UNZ_OK) {
            result = kZipCorrupt;
        } else {
            const bool full = unzReadCurrentFile(r, header, sizeof header) == static_cast<int>(sizeof header);
            unzCloseCurrentFile(r);
            // With bit 3 set the CRC was not yet known when the header was written, so the check
            // byte is the high byte of the MS-DOS time. Otherwise it is the top byte of the CRC:
            // 0xA1 for 0xA1B2C3D4.
            const uint8_t check = (info.flag & 8) ? static_cast<uint8_t>(info.dosDate >> 8)
                                                  : static_cast<uint8_t>(info.crc >> 24);
            if (!full)
                result = kZipDataError;
            else if (!password || !PasswordMatches(password, header, check))
                result = kZipWrongPassword;
        }
    }
    if (result == kZipOk) {
        // minizip decrypts whenever it is given a password: only for encrypted entries.
        const int rc = unzOpenCurrentFilePassword(r, (info.flag & 1) ? password : nullptr);
        if (rc != UNZ_OK)
            result = rc == UNZ_BADZIPFILE ? kZipCorrupt : kZipDataError;
        else
            openEntry = index;
    }
    // Allocated at the first extraction, reused for later entries and freed by CloseZipArchive.
    if (result == kZipOk && !blockBuffer)
        blockBuffer = static_cast<uint8_t*>(malloc(kZipBlockSize));
    if (result == kZipOk && !blockBuffer)
        result = kZipDataError;

    uint64_t total = 0;
    while (result == kZipOk) {
        const int n = unzReadCurrentFile(r, blockBuffer, kZipBlockSize);
        if (n < 0) {
            result = kZipDataError;
            break;
        }
        // Zero marks the end of the entry; the total must then match the size in the directory, so
        // short data is not taken for a complete file.
        if (n == 0) {
            if (total != info.uncompressed_size)
                result = kZipDataError;
            break;
        }
        DWORD written = 0;
        if (!WriteFile(file, blockBuffer, static_cast<DWORD>(n), &written, nullptr) ||
            written != static_cast<DWORD>(n))
            result = kZipWriteFailed;
        total += static_cast<uint64_t>(n);
    }
    if (openEntry != -1) {
        // The reader checks the CRC when the entry is closed.
        if (unzCloseCurrentFile(r) != UNZ_OK && result == kZipOk)
            result = kZipDataError;
        openEntry = -1;
    }
    // Set after the last write, which would otherwise change the modification time again.
    if (result == kZipOk)
        SetFileTime(file, &entry.creationTime, &entry.accessTime, &entry.modificationTime);
    CloseHandle(file);
    // After a failure no file is left at the target, neither the partial one nor an older one that
    // CREATE_ALWAYS had already emptied.
    if (result != kZipOk)
        DeletePartialFile(target);
    return result;
}

// Returns a handle that the caller must release with CloseZipArchive, or null with the reason in
// g_ZipLastError. The password is copied, so the caller's buffer may go away. Until SetRoot is
// called, entries are extracted below the current directory.
ZipHandle* OpenZipArchive(const wchar_t* path, const char* password)
{
    auto* archive = new ZipArchive;
    wchar_t current[kZipMaxPath] = {};
    GetCurrentDirectoryW(kZipMaxPath, current);
    archive->SetRoot(current);
    const size_t length = password ? strlen(password) : 0;
    archive->archivePassword = static_cast<char*>(calloc(length + 1, 1));
    if (length)
        memcpy(archive->archivePassword, password, length);

    zlib_filefunc64_def io;
    fill_win32_filefunc64W(&io);
    unzFile reader = path ? unzOpen2_64(path, &io) : nullptr;
    unz_global_info64 global = {};
    // Entries are numbered with int32_t, so an archive with more than 0x7FFFFFFF of them is
    // refused.
    if (!reader || unzGetGlobalInfo64(reader, &global) != UNZ_OK || global.number_entry > 0x7FFFFFFF) {
        if (reader)
            unzClose(reader);
        // The copy of the password is wiped before its memory is released; SecureZeroMemory is not
        // optimised away as a plain memset could be.
        SecureZeroMemory(archive->archivePassword, length);
        free(archive->archivePassword);
        delete archive;
        g_ZipLastError = kZipCannotOpen;
        return nullptr;
    }
    archive->reader = reader;
    archive->entryCount = static_cast<int32_t>(global.number_entry);
    archive->currentIndex = 0;
    g_ZipLastError = kZipOk;
    return new ZipHandle{1, archive};
}

namespace {

// Tells a null handle from one of another kind; 1 is the kind that OpenZipArchive assigns.
int32_t CheckHandle(ZipHandle* handle)
{
    if (!handle)
        return kZipBadArgument;
    if (handle->kind != 1 || !handle->archive)
        return kZipWrongHandle;
    return kZipOk;
}

} // namespace

int32_t GetZipEntry(ZipHandle* handle, int32_t index, ZipEntry* entry)
{
    int32_t rc = CheckHandle(handle);
    if (rc == kZipOk)
        rc = handle->archive->GetEntry(index, entry);
    return g_ZipLastError = rc;
}

int32_t ExtractZipEntry(ZipHandle* handle, int32_t index, const wchar_t* name)
{
    int32_t rc = CheckHandle(handle);
    if (rc == kZipOk)
        rc = handle->archive->ExtractEntry(index, name);
    return g_ZipLastError = rc;
}

// Frees the archive and the handle itself, so the handle must not be used afterwards. A handle
// that fails the check is left as it is.
int32_t CloseZipArchive(ZipHandle* handle)
{
    if (int32_t rc = CheckHandle(handle))
        return g_ZipLastError = rc;
    ZipArchive* archive = handle->archive;
    if (archive->openEntry != -1)
        unzCloseCurrentFile(Reader(archive));
    unzClose(Reader(archive));
    if (archive->archivePassword) {
        SecureZeroMemory(archive->archivePassword, strlen(archive->archivePassword));
        free(archive->archivePassword);
    }
    free(archive->blockBuffer);
    delete archive;
    delete handle;
    return g_ZipLastError = kZipOk;
}
