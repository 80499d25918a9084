#pragma once
// Runs the thread's messages until a condition holds or a time limit passes.
#include <windows.h>

#include <functional>

inline void PumpMessagesUntil(const std::function<bool()>& done, DWORD limitMs = 10000)
{
    const DWORD start = GetTickCount();
    while (!done() && GetTickCount() - start < limitMs) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(1);
    }
}
