#pragma once
// The application's own settings file res\Set.ini beside the executable:
// decimal values written with "%d", read back from their leading digits.
#include "base/IniFile.h"

#include <string>

// ProgramFolder() + "\res\Set.ini".
std::wstring SettingsFilePath();

class SettingsFile : public IniFile {
public:
    explicit SettingsFile(std::wstring path = SettingsFilePath()) : IniFile(std::move(path)) {}

    // A missing or empty key reads as 0 (texts as empty); nothing is written back.
    int ReadInt(const wchar_t* section, const wchar_t* key) const { return Number(section, key); }
    std::wstring ReadText(const wchar_t* section, const wchar_t* key) const { return Text(section, key); }

    // A write to a missing file or section creates it.
    bool WriteInt(const wchar_t* section, const wchar_t* key, int value) const { return WriteNumber(section, key, value); }
    bool WriteText(const wchar_t* section, const wchar_t* key, const std::wstring& value) const
    {
        return IniFile::WriteText(section, key, value);
    }
};
