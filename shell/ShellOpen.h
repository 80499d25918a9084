#pragma once
// Opening an address, a document or a program with the shell ("open"). Tests
// install a stand-in that records the request instead of starting anything.
#include <windows.h>

#include <functional>
#include <string>

struct ShellOpenRequest {
    HWND owner = nullptr;
    std::wstring target;
    int show = SW_SHOWNORMAL;
};

// Returns true when the target was started.
using ShellOpenHandler = std::function<bool(const ShellOpenRequest&)>;

// Installs the stand-in (an empty function restores the shell).
void SetShellOpenHandler(ShellOpenHandler handler);

// ShellExecuteW with the verb "open" and no parameters (or the stand-in):
// true when the shell reports success.
bool ShellOpen(HWND owner, const std::wstring& target, int show);
