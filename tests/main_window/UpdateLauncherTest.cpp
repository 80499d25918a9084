// The updater launch: a running updater's window is brought forward, else the
// updater is started by its absolute path. (Restoring a window takes the
// activation: the test runs with the suites that run alone.)
#include <gtest/gtest.h>

#include "shell/UpdateLauncher.h"
#include "support/FakeShellEnv.h"

namespace {

// A top-level window standing in for the running updater's.
class UpdaterWindow {
public:
    explicit UpdaterWindow(bool minimised)
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"CQENMainWnd";
        RegisterClassW(&wc);
        m_window = CreateWindowExW(0, wc.lpszClassName, L"AutoUpdate", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100,
                                   nullptr, nullptr, wc.hInstance, nullptr);
        ShowWindow(m_window, minimised ? SW_SHOWMINNOACTIVE : SW_SHOWNOACTIVATE);
    }
    ~UpdaterWindow() { DestroyWindow(m_window); }
    HWND Handle() const { return m_window; }

private:
    HWND m_window = nullptr;
};

}  // namespace

TEST(UpdateLauncher, RunningUpdaterIsRestoredAndNotStartedAgain)
{
    FakeShellEnv env;
    ShellEnvGuard guard(env);
    env.programFolder = L"C:\\Mouse";
    env.processes = {{4, L"explorer.exe", L""}, {88, L"AutoUpdate.exe", L""}};
    for (const bool minimised : {true, false}) {
        UpdaterWindow updater(minimised);
        ASSERT_EQ(IsIconic(updater.Handle()) != FALSE, minimised);
        LaunchAutoUpdate();
        EXPECT_FALSE(IsIconic(updater.Handle()));
        EXPECT_TRUE(IsWindowVisible(updater.Handle()));
    }
    // Running, but its window is not there (yet): nothing is started either.
    LaunchAutoUpdate();
    EXPECT_TRUE(env.starts.empty());
}

TEST(UpdateLauncher, UpdaterIsStartedByItsPathWhenNoneRuns)
{
    using Processes = std::vector<ProcessEntry>;
    const Processes cases[] = {
        {},
        {{4, L"explorer.exe", L""}},
        {{88, L"autoupdate.exe", L""}},                          // the name is compared with its case
        {{0, L"AutoUpdate.exe", L""}, {88, L"AutoUpdate.exe", L""}},  // the first match has no id
    };
    for (const Processes& processes : cases) {
        FakeShellEnv env;
        ShellEnvGuard guard(env);
        env.programFolder = L"C:\\Program Files\\Mouse";
        env.processes = processes;
        env.startSucceeds = false;  // a missing updater is passed over quietly
        LaunchAutoUpdate();
        ASSERT_EQ(env.starts.size(), 1u);
        EXPECT_EQ(env.starts[0].path, L"C:\\Program Files\\Mouse\\AutoUpdate\\AutoUpdate.exe");
        EXPECT_TRUE(env.starts[0].direct);  // by its path, no shell search
        EXPECT_FALSE(env.starts[0].elevated);
        EXPECT_EQ(env.starts[0].show, SW_SHOW);
    }
}
