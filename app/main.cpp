// Entry point of the mouse configuration program.
#include "shell/main/Application.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR cmdLine, int)
{
    return RunApplication(instance, cmdLine);
}
