/*
 * Checks that an exit request runs the installed handler instead of posting WM_QUIT, and posts
 * WM_QUIT once the handler is cleared.
 */
#include "shell/AppExit.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

// PM_REMOVE takes the message off the thread's queue, so no quit is left behind for a later
// message loop.
bool QuitPosted()
{
    MSG msg;
    return PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
}

TEST(AppExit, RunsTheInstalledExitStepsElseEndsTheLoop)
{
    int runs = 0;
    SetApplicationExitHandler([&] { ++runs; });
    RequestApplicationExit();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(QuitPosted());

    SetApplicationExitHandler(nullptr);
    RequestApplicationExit();
    EXPECT_TRUE(QuitPosted());
}

}  // namespace
