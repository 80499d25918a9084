/*
 * Keeps one exit handler for the whole process and runs it on request, or posts a quit message to
 * the calling thread when none is installed.
 */
#include "shell/AppExit.h"

#include <windows.h>

namespace {
ApplicationExitHandler g_exitHandler;
}

void SetApplicationExitHandler(ApplicationExitHandler handler)
{
    g_exitHandler = std::move(handler);
}

void RequestApplicationExit()
{
    if (g_exitHandler) {
        ApplicationExitHandler handler = g_exitHandler;  // may replace itself while it runs
        handler();
    } else {
        PostQuitMessage(0);
    }
}
