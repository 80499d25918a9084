/*
 * Stores and reads settings as numbers, with a list of values that could not be written yet
 * standing in front of the file. A write enters its value in the list and then tries everything
 * waiting for that path; a read asks the list before the file, so it gives the value last set even
 * if writing it failed.
 */
#include "shell/SettingsFile.h"

#include "shell/Startup.h"

#include <map>
#include <utility>

std::wstring SettingsFilePath()
{
    return ProgramFolder() + L"\\res\\Set.ini";
}

namespace {

using SettingKey = std::pair<std::wstring, std::wstring>;  // section, key

// The values that could not be written yet, by file.
std::map<std::wstring, std::map<SettingKey, int>>& WaitingSettings()
{
    static std::map<std::wstring, std::map<SettingKey, int>> waiting;
    return waiting;
}

} // namespace

bool WriteSettingAtOnce(const std::wstring& path, const std::wstring& section, const std::wstring& key, int value)
{
    // The list goes by the text of the path, so reads and writes must spell it the same way to
    // meet.
    std::map<SettingKey, int>& values = WaitingSettings()[path];
    // A newer value replaces one still waiting for the same key, so a late retry cannot bring back
    // the old one.
    values[{section, key}] = value;
    const IniFile file(path, ReplaceWait::FailAtOnce);
    for (auto it = values.begin(); it != values.end();) {
        // Stops at the first failure. What was written is already off the list, and the rest waits
        // for the next call, so false may be due to an older key than the one passed in.
        if (!file.WriteNumber(it->first.first, it->first.second, it->second))
            return false;
        it = values.erase(it);
    }
    // This ends the life of the map that values refers to, so values must not be used after it.
    WaitingSettings().erase(path);
    return true;
}

int ReadSettingNumber(const std::wstring& path, const std::wstring& section, const std::wstring& key)
{
    // Looked up with find, since [] would add an empty entry for each path read.
    const auto file = WaitingSettings().find(path);
    if (file != WaitingSettings().end())
        if (const auto value = file->second.find({section, key}); value != file->second.end())
            return value->second;
    return IniFile(path).Number(section, key);
}
