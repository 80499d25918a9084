#include "shell/Startup.h"

#include "ui/UIlib.h"

#include <objbase.h>
#include <ole2.h>

wchar_t g_MutexName[260] = {};

std::wstring ProgramFolder()
{
    std::wstring folder = DuiLib::CPaintManagerUI::GetInstancePath().GetData();
    while (!folder.empty() && (folder.back() == L'\\' || folder.back() == L'/'))
        folder.pop_back();
    return folder;
}

int RunApplication(HINSTANCE instance, PCWSTR cmdLine, int showCmd)
{
    (void)instance;
    (void)cmdLine;
    (void)showCmd;
    const std::wstring folder = ProgramFolder();
    const std::wstring config = folder + L"\\res\\MouseSkev\\MouseA\\Config\\DeviceFeature.ini";
    GetPrivateProfileStringW(L"Init", L"MutexName", L"", g_MutexName, 260, config.c_str());

    HANDLE mutex = CreateMutexW(nullptr, FALSE, g_MutexName);
    if (mutex && GetLastError() == ERROR_ALREADY_EXISTS) {
        if (HWND running = FindWindowW(g_MutexName, nullptr)) {
            ShowWindow(running, SW_RESTORE);
            SetForegroundWindow(running);
        }
        CloseHandle(mutex);
        return 0;
    }
    // The first instance keeps its mutex until the process ends.

    if (FAILED(CoInitialize(nullptr)))
        return 0;
    OleInitialize(nullptr);

    SetCurrentDirectoryW(folder.c_str());
    // The main window and its message loop join here.
    return 0;
}
