/*
 * Provides the start-up steps: finding the program folder, reading the instance name and skin
 * path, claiming the named mutex and raising the window of an instance that already runs. The
 * functions return their results and leave both globals for the caller to fill.
 */
#include "shell/Startup.h"

#include "base/IniFile.h"
#include "shell/ShellEnv.h"

#include "ui/UIlib.h"

#include <iterator>

wchar_t g_MutexName[260] = {};
std::wstring g_ResPath;

std::wstring ProgramFolder()
{
    std::wstring folder = DuiLib::CPaintManagerUI::GetInstancePath().GetData();
    while (!folder.empty() && (folder.back() == L'\\' || folder.back() == L'/'))
        folder.pop_back();
    return folder;
}

StartupConfig ReadStartupConfig(const std::wstring& programFolder)
{
    const IniFile file(programFolder + L"\\res\\MouseSkev\\MouseA\\Config\\DeviceFeature.ini");
    StartupConfig config{file.Text(L"Init", L"MutexName"), file.Text(L"Config", L"ResPath")};
    // The name has to fit g_MutexName with its terminator, so 259 characters pass and 260 give the
    // fallback. An empty resPath is returned as it is.
    if (config.instanceName.empty() || config.instanceName.size() >= std::size(g_MutexName))
        config.instanceName = kFallbackInstanceName;
    return config;
}

InstanceState ClaimSingleInstance(const std::wstring& name, HANDLE* mutex)
{
    *mutex = CreateMutexW(nullptr, FALSE, name.c_str());
    // Read at once, before another call can overwrite it: CreateMutexW returns a valid handle even
    // when the mutex already existed.
    const DWORD error = GetLastError();
    if (*mutex && error == ERROR_ALREADY_EXISTS) {
        CloseHandle(*mutex);
        *mutex = nullptr;
        return InstanceState::AnotherRuns;
    }
    // A mutex that exists but may not be opened belongs to a running instance
    // (of another user or rights).
    return !*mutex && error == ERROR_ACCESS_DENIED ? InstanceState::AnotherRuns : InstanceState::First;
}

bool RaiseRunningInstance(const std::wstring& className)
{
    // An instance started a moment earlier may not have its window yet.
    HWND running = FindWindowW(className.c_str(), nullptr);
    // At most 5000 / 50 = 100 waits, each followed by another search.
    for (DWORD waited = 0; !running && waited < kRaiseWaitMs; waited += kRaisePollMs) {
        Env().Delay(kRaisePollMs);
        running = FindWindowW(className.c_str(), nullptr);
    }
    if (!running)
        return false;
    ShowWindow(running, SW_RESTORE);
    SetForegroundWindow(running);
    return true;
}
