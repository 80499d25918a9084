#pragma once
// The application's own settings file res\Set.ini beside the executable:
// decimal values written with "%d", read back from their leading digits.
#include <string>

// ProgramFolder() + "\res\Set.ini".
std::wstring SettingsFilePath();

class SettingsFile {
public:
    explicit SettingsFile(std::wstring path = SettingsFilePath());

    const std::wstring& Path() const { return m_path; }

    // A missing or empty key reads as 0 (texts as empty); nothing is written back.
    int ReadInt(const wchar_t* section, const wchar_t* key) const;
    std::wstring ReadText(const wchar_t* section, const wchar_t* key) const;

    // A write to a missing file or section creates it.
    bool WriteInt(const wchar_t* section, const wchar_t* key, int value) const;
    bool WriteText(const wchar_t* section, const wchar_t* key, const std::wstring& value) const;

private:
    std::wstring m_path;
};

// Leading decimal number of a text ("12abc" gives 12, "" and "abc" give 0).
int LeadingInt(const std::wstring& text);
