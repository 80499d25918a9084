#pragma once
// The application as a whole: what the entry point runs. A second host (the
// simulated one) runs the same function after installing its own devices.
#include "device/BridgeLink.h"

#include <windows.h>

#include <string>

// What a host may change before the main window is made.
struct ApplicationOptions {
    std::wstring skinFolder;        // instead of [Config] ResPath when not empty
    BridgeLinkSettings bridgeLink;  // where the bridge listens
};

// Single instance, COM and OLE, the skin folder and the program folder, then
// the main window and the message loop until the application quits. Returns
// the process exit code: 0 in every case.
int RunApplication(HINSTANCE instance, PCWSTR cmdLine, const ApplicationOptions& options = {});

// The main window's size and style at creation.
constexpr int kMainWindowWidth = 990;
constexpr int kMainWindowHeight = 690;
constexpr DWORD kMainWindowStyle = 0x96C80000;  // popup, visible, clip siblings and children, caption, system menu
