// The real program started twice: the second start raises the first and ends.
#include "shell/Startup.h"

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

void End(PROCESS_INFORMATION& pi)
{
    if (!pi.hProcess)
        return;
    TerminateProcess(pi.hProcess, 0);
    WaitForSingleObject(pi.hProcess, 10000);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    pi = {};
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
    End(first);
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
    EXPECT_FALSE(RaiseRunningInstance(name));  // no window of that class

    // A start-up file without a name gives the built-in one.
    EXPECT_EQ(ReadStartupConfig(L"C:\\no\\such\\folder").instanceName, kFallbackInstanceName);
}

}  // namespace
