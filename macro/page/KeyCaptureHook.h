#pragma once
// The low-level keyboard hook of the step editor's key field. While it is
// installed every key goes to the editor's window (and nowhere else); tests
// put their own installer in its place and post key messages themselves.
#include <windows.h>

#include <functional>

struct KeyCaptureHooks {
    // Installs the hook for a target window; null when it cannot be installed.
    std::function<HHOOK(HWND target)> install;
    std::function<void(HHOOK hook)> remove;
};

// The installer in use (the real low-level hook unless a test replaced it).
const KeyCaptureHooks& CurrentKeyCaptureHooks();
// Replaces the installer; empty functions bring the real one back.
void SetKeyCaptureHooks(KeyCaptureHooks hooks);
