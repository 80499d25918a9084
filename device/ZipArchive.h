#pragma once
// A small zip layer over minizip's unzip interface: opens an archive, describes
// its entries (cleaned names, Windows attributes, file times) and extracts them
// below a root folder. Every call reports a code in g_ZipLastError.
#include <windows.h>

#include <cstdint>

// Result codes of the zip layer.
enum : int32_t {
    kZipOk = 0,
    kZipCannotOpen = 0x200,        // archive missing or no zip; target file cannot be created
    kZipWriteFailed = 0x400,       // writing an extracted file failed
    kZipCorrupt = 0x700,           // an entry's local header is damaged
    kZipReadFailed = 0x800,        // short read, or the archive cannot be positioned
    kZipWrongPassword = 0x1000,    // the entry's password check failed
    kZipBadArgument = 0x10000,     // null handle, index out of range
    kZipWrongHandle = 0x80000,     // the handle is not an archive opened from a file
    kZipInUse = 0x1000000,         // the archive state was already in use
    kZipDataError = 0x5000000,     // decompression failed, data ended early, CRC mismatch
};

constexpr int kZipMaxPath = 260;
constexpr uint32_t kZipBlockSize = 16384;

struct ZipEntry {
    int32_t index = 0;
    wchar_t name[kZipMaxPath] = {};
    uint32_t attributes = 0;       // FILE_ATTRIBUTE_* bits
    FILETIME accessTime = {};
    FILETIME creationTime = {};
    FILETIME modificationTime = {};
    int32_t compressedSize = 0;
    int32_t uncompressedSize = 0;
};

struct ZipArchive {
    void* reader = nullptr;        // minizip's unzFile
    int32_t openEntry = -1;        // entry whose data is open, -1 when none
    ZipEntry cachedEntry;          // the last entry described
    int32_t cachedIndex = -1;
    char* archivePassword = nullptr;
    uint8_t* blockBuffer = nullptr;
    wchar_t root[kZipMaxPath] = {}; // always ends in '\' or '/'
    int32_t currentIndex = 0;      // entry the reader stands on
    int32_t entryCount = 0;

    // Index -1 gives the number of entries as the entry's index.
    int32_t GetEntry(int32_t index, ZipEntry* entry);
    // Writes the entry's data to root + name. A file that fails half way, or
    // whose data does not match its CRC, is deleted again.
    int32_t ExtractEntry(int32_t index, const wchar_t* name);
    // Sets root, appending '\' when it ends in neither separator.
    void SetRoot(const wchar_t* folder);

private:
    int32_t MoveTo(int32_t index);
    void CloseOpenEntry();
};

struct ZipHandle {
    int32_t kind = 1;              // 1: an archive opened from a file
    ZipArchive* archive = nullptr;
};

extern int32_t g_ZipLastError;

// Opens the archive at path; null on failure (g_ZipLastError says why). The
// password is copied; it is passed to every entry that is opened.
ZipHandle* OpenZipArchive(const wchar_t* path, const char* password);
// Checked calls through a handle: a null handle gives kZipBadArgument, a handle
// of another kind kZipWrongHandle. Both set g_ZipLastError.
int32_t GetZipEntry(ZipHandle* handle, int32_t index, ZipEntry* entry);
int32_t ExtractZipEntry(ZipHandle* handle, int32_t index, const wchar_t* name);
int32_t CloseZipArchive(ZipHandle* handle);

// Creates every missing folder of base + path, from the top down. base may be null.
void CreateFolderPath(const wchar_t* base, const wchar_t* path);

// Removes drive prefixes, leading separators and climbing parts from an entry
// name, until none is left; the result never leaves the folder it is put in.
void CleanZipEntryName(wchar_t* name);
