#include "base/FileWrite.h"

#include <windows.h>

#include <algorithm>

namespace {

// Writes every byte.
bool WriteAll(HANDLE file, const std::string& bytes)
{
    for (size_t done = 0; done < bytes.size();) {
        const DWORD want = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 24));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data() + done, want, &written, nullptr) || written != want)
            return false;
        done += written;
    }
    return true;
}

// Another handle on the target (a reader of the profile functions, a
// virus scanner) can hold the replace off for a moment; under Wine any open
// handle does. The replace is tried again for up to kReplaceWaitMs.
constexpr DWORD kReplaceWaitMs = 1000, kReplacePollMs = 2;

bool ReplaceWith(const std::wstring& temp, const std::wstring& path, ReplaceWait wait)
{
    const ULONGLONG start = GetTickCount64();
    for (;;) {
        if (MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        const DWORD error = GetLastError();
        if ((error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED) || wait == ReplaceWait::FailAtOnce ||
            GetTickCount64() - start >= kReplaceWaitMs)
            return false;
        Sleep(kReplacePollMs);
    }
}

} // namespace

bool WriteWholeFile(const std::wstring& path, const std::string& bytes, ReplaceWait wait)
{
    if (path.empty())
        return false;
    const std::wstring temp = path + L".tmp";
    HANDLE file = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    const bool ok = WriteAll(file, bytes) && FlushFileBuffers(file);
    CloseHandle(file);
    if (!ok || !ReplaceWith(temp, path, wait)) {
        DeleteFileW(temp.c_str());
        return false;
    }
    return true;
}
