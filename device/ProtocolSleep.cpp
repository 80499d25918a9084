/*
 * Waits through a replaceable sleeper, which is copied under the lock and called outside it, so a
 * long wait never blocks SetProtocolSleeper.
 */
#include "device/ProtocolSleep.h"

#include <mutex>

namespace {
std::mutex g_sleeperLock;
ProtocolSleeper g_sleeper;
}

void ProtocolSleep(DWORD ms)
{
    ProtocolSleeper sleeper;
    {
        std::lock_guard<std::mutex> lock(g_sleeperLock);
        sleeper = g_sleeper;
    }
    if (sleeper)
        sleeper(ms);
    else
        Sleep(ms);
}

void SetProtocolSleeper(ProtocolSleeper sleeper)
{
    std::lock_guard<std::mutex> lock(g_sleeperLock);
    g_sleeper = std::move(sleeper);
}
