#include "base/JsonFileRead.h"

#include <windows.h>

namespace {

std::wstring FullPath(const std::wstring& path)
{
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

bool SameLimits(const JsonLimits& a, const JsonLimits& b)
{
    return a.maxBytes == b.maxBytes && a.maxDepth == b.maxDepth && a.maxValues == b.maxValues;
}

}  // namespace

bool JsonFileRead::Stamp::operator==(const Stamp& other) const
{
    return valid == other.valid && volume == other.volume && index == other.index && size == other.size &&
           written == other.written;
}

JsonFileRead::Stamp JsonFileRead::StampOf(const std::wstring& path)
{
    Stamp stamp;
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

JsonFileRead::~JsonFileRead()
{
    Wait();
}

void JsonFileRead::Start(const std::wstring& path, bool strict, const JsonLimits& limits)
{
    Wait();
    m_fullPath = FullPath(path);
    m_strict = strict;
    m_limits = limits;
    if (m_fullPath.empty()) {
        m_read = {};
        return;
    }
    m_read = std::async(std::launch::async, [full = m_fullPath, strict, limits] {
        Result result;
        result.before = StampOf(full);
        if (result.before.valid) {
            result.parsed = ReadJsonFileGuarded(full, result.doc, result.error, strict, limits);
            result.after = StampOf(full);
        }
        return result;
    });
}

void JsonFileRead::Wait() const
{
    if (m_read.valid())
        m_read.wait();
}

bool JsonFileRead::Take(const std::wstring& path, nlohmann::json& out, std::string& error, bool strict,
                        const JsonLimits& limits)
{
    if (m_read.valid()) {
        Result result = m_read.get();
        const bool sameRead = strict == m_strict && SameLimits(limits, m_limits) && FullPath(path) == m_fullPath;
        if (sameRead && result.before.valid && result.before == result.after &&
            result.before == StampOf(m_fullPath)) {
            if (result.parsed)
                out = std::move(result.doc);
            else
                error = std::move(result.error);
            return result.parsed;
        }
    }
    return ReadJsonFileGuarded(path, out, error, strict, limits);
}
