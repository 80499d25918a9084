#include "shell/SettingsFile.h"

#include "shell/Startup.h"

#include <windows.h>

#include <climits>
#include <cwchar>

std::wstring SettingsFilePath()
{
    return ProgramFolder() + L"\\res\\Set.ini";
}

SettingsFile::SettingsFile(std::wstring path) : m_path(std::move(path)) {}

int SettingsFile::ReadInt(const wchar_t* section, const wchar_t* key) const
{
    return LeadingInt(ReadText(section, key));
}

std::wstring SettingsFile::ReadText(const wchar_t* section, const wchar_t* key) const
{
    wchar_t buffer[260] = {};
    DWORD n = GetPrivateProfileStringW(section, key, L"", buffer, 260, m_path.c_str());
    return std::wstring(buffer, n);
}

bool SettingsFile::WriteInt(const wchar_t* section, const wchar_t* key, int value) const
{
    return WriteText(section, key, std::to_wstring(value));
}

bool SettingsFile::WriteText(const wchar_t* section, const wchar_t* key, const std::wstring& value) const
{
    return WritePrivateProfileStringW(section, key, value.c_str(), m_path.c_str()) != FALSE;
}

int LeadingInt(const std::wstring& text)
{
    // wcstol takes optional blanks and a sign, then the leading digits; clamp
    // to int so that a huge value cannot wrap.
    long long v = std::wcstoll(text.c_str(), nullptr, 10);
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return static_cast<int>(v);
}
