/*
 * Switches the program's start with Windows on or off: SetAutoStartValue opens the user's Run key,
 * WriteOrDelete writes or removes the value, and the key is closed whatever the result.
 */
#include "shell/AutoStart.h"

#include <windows.h>

std::wstring AutoStartCommand(const std::wstring& exePath, bool startHidden)
{
    std::wstring command = L"\"" + exePath + L"\"";
    if (startHidden)
        command += L" -silent";
    return command;
}

namespace {

std::wstring ExecutablePath()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return path;
}

int WriteOrDelete(HKEY key, bool enable, const std::wstring& name, bool startHidden)
{
    if (enable) {
        const std::wstring command = AutoStartCommand(ExecutablePath(), startHidden);
        // The registry wants the size in bytes with the terminating null included: a command of 20
        // characters gives 42.
        const DWORD bytes = static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t));
        return RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()), bytes) ==
                       ERROR_SUCCESS
                   ? 1
                   : 0;
    }
    // Asking first tells "nothing to remove" from a failure. Any other query error still goes on
    // to the delete, whose result then decides.
    if (RegQueryValueExW(key, name.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_FILE_NOT_FOUND)
        return -1;
    return RegDeleteValueW(key, name.c_str()) == ERROR_SUCCESS ? 1 : 0;
}

}  // namespace

int SetAutoStartValue(bool enable, const std::wstring& name, bool startHidden)
{
    if (name.empty())
        return 0;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kRunKeyPath, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return 0;
    const int result = WriteOrDelete(key, enable, name, startHidden);
    RegCloseKey(key);
    return result;
}
