#pragma once
// Start with Windows: a value of the user's Run registry key that names the
// program's executable.
#include <string>

constexpr wchar_t kRunKeyPath[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";

// The text of the Run value: the executable's path in double quotes, with
// " -silent" behind it when the program is to start hidden.
std::wstring AutoStartCommand(const std::wstring& exePath, bool startHidden);

// Enabling writes the value `name` (REG_SZ) with the running executable's
// command; disabling deletes it. 1 done, 0 failure (an empty name is one:
// it would address the key's default value), -1 nothing to remove.
int SetAutoStartValue(bool enable, const std::wstring& name, bool startHidden);
