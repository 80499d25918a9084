// The real program started twice: the second start raises the first and ends.
#include "shell/Startup.h"

#include "support/FakeShellEnv.h"
#include "support/TestProcess.h"

#include "ui/UITestDriver.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The instance name the shipped start-up file gives.
constexpr const wchar_t* kInstance = L"MouseConfiguratorInstance";

PROCESS_INFORMATION StartProgram(const std::wstring& arguments = L"")
{
    const std::wstring exe = ProgramFolder() + L"\\MouseConfigurator.exe";
    std::wstring line = L"\"" + exe + L"\" " + arguments;
    STARTUPINFOW si = {sizeof si};
    PROCESS_INFORMATION pi = {};
    EXPECT_TRUE(CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, ProgramFolder().c_str(),
                               &si, &pi));
    return pi;
}

TEST(SecondInstance, RaisesTheFirstAndEnds)
{
    PROCESS_INFORMATION first = StartProgram();
    HWND window = nullptr;
    ASSERT_TRUE(UITestDriver::PumpUntil([&] { return (window = FindWindowW(kInstance, nullptr)) != nullptr; }, 60000));
    // Hidden to the notification area, as a user may have left it.
    ShowWindow(window, SW_HIDE);
    ASSERT_TRUE(UITestDriver::PumpUntil([&] { return !IsWindowVisible(window); }));

    PROCESS_INFORMATION second = StartProgram();
    ASSERT_EQ(WaitForSingleObject(second.hProcess, 60000), WAIT_OBJECT_0);
    DWORD code = 1;
    GetExitCodeProcess(second.hProcess, &code);
    EXPECT_EQ(code, 0u);
    EXPECT_TRUE(UITestDriver::PumpUntil([&] { return IsWindowVisible(window) != FALSE; }));
    DWORD stillRunning = 0;
    GetExitCodeProcess(first.hProcess, &stillRunning);
    EXPECT_EQ(stillRunning, static_cast<DWORD>(STILL_ACTIVE));
    CloseHandle(second.hProcess);
    CloseHandle(second.hThread);
    EndTestProcess(first);
}

TEST(SingleInstance, ClaimAndFallbackName)
{
    const std::wstring name = L"MainWindowTestClaim" + std::to_wstring(GetCurrentProcessId());
    HANDLE first = nullptr, second = nullptr;
    EXPECT_EQ(ClaimSingleInstance(name, &first), InstanceState::First);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(ClaimSingleInstance(name, &second), InstanceState::AnotherRuns);
    EXPECT_EQ(second, nullptr);
    CloseHandle(first);
    FakeShellEnv env;  // counted waits
    ShellEnvGuard guard(env);
    EXPECT_FALSE(RaiseRunningInstance(name));  // no window of that class

    // A start-up file without a name gives the built-in one.
    EXPECT_EQ(ReadStartupConfig(L"C:\\no\\such\\folder").instanceName, kFallbackInstanceName);
}

// Two starts at the same moment: the second waits a bounded time for the
// first one's window, which comes only after the first has its mutex.
TEST(SingleInstance, TheSecondWaitsForTheFirstsWindowThenRaisesIt)
{
    const std::wstring name = L"MainWindowTestLate" + std::to_wstring(GetCurrentProcessId());
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = name.c_str();
    ASSERT_NE(RegisterClassW(&windowClass), 0);

    FakeShellEnv env;
    ShellEnvGuard guard(env);
    HWND late = nullptr;
    env.onDelay = [&](DWORD) {
        if (env.delays.size() == 20)  // one second of waits in
            late = CreateWindowExW(0, name.c_str(), L"late", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
    };
    EXPECT_TRUE(RaiseRunningInstance(name));
    ASSERT_NE(late, nullptr);
    EXPECT_TRUE(IsWindowVisible(late)) << "restored and raised";
    EXPECT_EQ(env.delays.size(), 20u) << "no wait after the window came";
    DestroyWindow(late);

    // No window ever comes: the wait ends after a few seconds.
    env.onDelay = nullptr;
    env.delays.clear();
    EXPECT_FALSE(RaiseRunningInstance(name));
    DWORD waited = 0;
    for (DWORD ms : env.delays)
        waited += ms;
    EXPECT_GE(waited, 2000u);
    EXPECT_LE(waited, 10000u);
    UnregisterClassW(name.c_str(), GetModuleHandleW(nullptr));
}

}  // namespace
