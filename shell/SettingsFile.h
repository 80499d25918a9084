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

// A settings change made on the window thread: [section] key = value written
// without waiting for another program that holds the file open. Such a write
// fails at once; its value is kept and written with the next change to the
// same file (a later value of the same key replaces it). False while values
// of the file wait. Window thread only.
bool WriteSettingAtOnce(const std::wstring& path, const std::wstring& section, const std::wstring& key, int value);

// A number of the settings file as the program last set it: a value still
// waiting to be written (WriteSettingAtOnce) counts, else the file's.
int ReadSettingNumber(const std::wstring& path, const std::wstring& section, const std::wstring& key);
