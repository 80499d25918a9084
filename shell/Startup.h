#pragma once
// Start-up of the application: single instance, COM, program folder.
#include <windows.h>

#include <string>

// Name of the single-instance mutex and of the main window's class.
extern wchar_t g_MutexName[260];

// The program folder without a trailing backslash: the executable's folder,
// or the one given to CPaintManagerUI::SetInstancePath.
std::wstring ProgramFolder();

// Runs the application; returns the process exit code (0 in every case).
int RunApplication(HINSTANCE instance, PCWSTR cmdLine, int showCmd);
