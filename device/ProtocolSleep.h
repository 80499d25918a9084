#pragma once
// The one sleep through which every fixed wait of the command protocol goes
// (30 ms before and 50 ms after each report, 80 ms per polling step, the
// bridge read waits). Production sleeps for real; tests install a sleeper
// that counts the waits instead.
#include <windows.h>

#include <functional>

using ProtocolSleeper = std::function<void(DWORD ms)>;

// Waits ms milliseconds through the installed sleeper (Sleep by default).
void ProtocolSleep(DWORD ms);

// Installs a sleeper; an empty function restores the real Sleep. Not meant to
// be swapped while another thread is inside a protocol exchange.
void SetProtocolSleeper(ProtocolSleeper sleeper);
