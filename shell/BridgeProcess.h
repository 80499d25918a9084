#pragma once
// The Bluetooth bridge program beside the executable: stopping the copies of
// it that run, starting it elevated and hidden, the registration of its
// library, and the names text of its registration request. Every outside call
// goes through the shell's environment (shell/ShellEnv.h).
#include "shell/ShellEnv.h"

#include <string>
#include <vector>

constexpr const wchar_t* kBridgeProgram = L"ZOZIZEVev.exe";
constexpr const wchar_t* kBridgeLibrary = L"BLE_Lib.dll";
// The library's registration record under HKEY_CLASSES_ROOT.
constexpr const wchar_t* kBridgeLibraryRecord = L"Record\\{6C3F1B2A-8E4D-4F7A-9B21-5D0E7C94A3B6}\\1.0.0.0";
// Where the framework's registration tool lives.
constexpr const wchar_t* kFrameworkSetupKey = L"SOFTWARE\\Microsoft\\NET Framework Setup\\NDP\\v4\\Client";
constexpr size_t kMaxInstallPath = 129;
constexpr size_t kMaxToolText = 259;

// programFolder + "\" + kBridgeProgram.
std::wstring BridgeProgramPath(const std::wstring& programFolder);

// Terminates every running bridge program whose image is the file at
// bridgePath (the name compared exactly, the path without regard to case):
// also a copy an earlier run of ours left, never a program of the same name
// elsewhere. Always true.
bool KillBridgeProcesses(const std::wstring& bridgePath);

// Starts the bridge program by its full path, elevated and hidden. The caller
// owns the handle of the result; empty when the file is missing or the start
// failed ("Failed to start ZOZIZEVev.exe" on the standard error stream).
StartedProcess StartBridgeProgram(const std::wstring& bridgePath);

// 1 when the library's record exists or its registration tool was started,
// else 0.
int EnsureBleLibRegistered(const std::wstring& programFolder);

// The device names of the registration request: UTF-8, joined by ",".
std::string BridgeDeviceNamesText(const std::vector<std::wstring>& names);
