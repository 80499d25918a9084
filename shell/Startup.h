#pragma once
// Start-up of the application: the instance name, the skin folder, the
// program folder and the single-instance check.
#include <windows.h>

#include <string>

// Name of the single-instance mutex and of the main window's class.
extern wchar_t g_MutexName[260];
// "./" + the skin folder; every skin-relative path is built on it.
extern std::wstring g_ResPath;

// The instance name when the start-up file names none.
constexpr const wchar_t* kFallbackInstanceName = L"MouseConfiguratorInstance";

// The program folder without a trailing backslash: the executable's folder,
// or the one given to CPaintManagerUI::SetInstancePath.
std::wstring ProgramFolder();

// [Init] MutexName and [Config] ResPath of the start-up file
// res\MouseSkev\MouseA\Config\DeviceFeature.ini below the program folder. An
// empty or missing name gives kFallbackInstanceName.
struct StartupConfig {
    std::wstring instanceName;
    std::wstring resPath;
};
StartupConfig ReadStartupConfig(const std::wstring& programFolder);

// Creates the named mutex. First: the caller keeps `mutex` open until the
// process ends. AnotherRuns: the mutex existed, or could not be created
// because somebody else holds it with other rights.
enum class InstanceState { First, AnotherRuns };
InstanceState ClaimSingleInstance(const std::wstring& name, HANDLE* mutex);

// Restores and raises the top-level window of the class `className` (also
// one hidden to the notification area). An instance that started at the same
// moment may not have made its window yet: it is looked for again every
// kRaisePollMs (waits of the shell's environment) for up to kRaiseWaitMs;
// false when none came.
constexpr DWORD kRaiseWaitMs = 5000;
constexpr DWORD kRaisePollMs = 50;
bool RaiseRunningInstance(const std::wstring& className);
