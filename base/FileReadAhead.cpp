/*
 * Provides the absolute path and the file stamp by which a value read ahead is matched to its
 * file.
 */
#include "base/FileReadAhead.h"

#include <windows.h>

std::wstring FullFilePath(const std::wstring& path)
{
    // This call counts the terminator, the second does not: "C:\a.txt" needs 9 and gets 8. A
    // second result of 9 or more means the path grew in between.
    const DWORD need = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (need == 0)
        return {};
    std::wstring full(need, L'\0');
    const DWORD got = ::GetFullPathNameW(path.c_str(), need, full.data(), nullptr);
    if (got == 0 || got >= need)
        return {};
    full.resize(got);
    return full;
}

FileStamp FileStamp::Of(const std::wstring& path)
{
    FileStamp stamp;
    // Asks for attributes alone and shares everything, so the look does not keep others from
    // writing, renaming or deleting.
    HANDLE file = ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return stamp;
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileInformationByHandle(file, &info)) {
        stamp.valid = true;
        stamp.volume = info.dwVolumeSerialNumber;
        stamp.index = (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
        stamp.size = (static_cast<unsigned long long>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
        stamp.written = (static_cast<unsigned long long>(info.ftLastWriteTime.dwHighDateTime) << 32) |
                        info.ftLastWriteTime.dwLowDateTime;
    }
    ::CloseHandle(file);
    return stamp;
}
