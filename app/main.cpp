// Entry point of the mouse configuration program.
#include "shell/Startup.h"

#include <windows.h>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR cmdLine, int showCmd)
{
    return RunApplication(instance, cmdLine, showCmd);
}
