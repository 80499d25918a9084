#include "base/IniFile.h"

#include <windows.h>

#include <climits>
#include <cwchar>
#include <vector>

std::wstring IniFile::Text(const std::wstring& section, const std::wstring& key, size_t capacity) const
{
    std::vector<wchar_t> buffer(capacity > 0 ? capacity : 1, L'\0');
    const DWORD n = GetPrivateProfileStringW(section.c_str(), key.c_str(), L"", buffer.data(),
                                             static_cast<DWORD>(buffer.size()), m_path.c_str());
    return std::wstring(buffer.data(), n);
}

int IniFile::Number(const std::wstring& section, const std::wstring& key) const
{
    return LeadingInt(Text(section, key));
}

bool IniFile::WriteText(const std::wstring& section, const std::wstring& key, const std::wstring& value) const
{
    return WritePrivateProfileStringW(section.c_str(), key.c_str(), value.c_str(), m_path.c_str()) != FALSE;
}

bool IniFile::WriteNumber(const std::wstring& section, const std::wstring& key, int value) const
{
    return WriteText(section, key, std::to_wstring(value));
}

int LeadingInt(const std::wstring& text)
{
    const long long v = std::wcstoll(text.c_str(), nullptr, 10);
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return static_cast<int>(v);
}
