#include "shell/ShellOpen.h"

#include <shellapi.h>

namespace {
ShellOpenHandler g_handler;
}

void SetShellOpenHandler(ShellOpenHandler handler)
{
    g_handler = std::move(handler);
}

bool ShellOpen(HWND owner, const std::wstring& target, int show)
{
    if (g_handler)
        return g_handler({owner, target, show});
    // As ShellExecuteW, but a failure is only reported to the caller: the
    // callers tell the user in their own words.
    SHELLEXECUTEINFOW info = {};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_FLAG_NO_UI;
    info.hwnd = owner;
    info.lpVerb = L"open";
    info.lpFile = target.c_str();
    info.nShow = show;
    return ShellExecuteExW(&info) && reinterpret_cast<INT_PTR>(info.hInstApp) > 32;
}
