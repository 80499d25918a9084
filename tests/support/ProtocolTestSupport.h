#pragma once
// Test helpers for the command protocol: a sleeper that counts the protocol
// waits instead of sleeping, and a fixture that puts a plugged simulated mouse
// behind the transport.
#include "support/DeviceGlobalsGuard.h"
#include "support/SimulatedMouse.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

// Installs itself as the protocol sleeper while it lives; records every wait.
class SleepCounter {
public:
    SleepCounter();
    ~SleepCounter();
    SleepCounter(const SleepCounter&) = delete;
    SleepCounter& operator=(const SleepCounter&) = delete;

    std::vector<DWORD> Waits() const;
    DWORD TotalMs() const;
    // The waits made on the thread `threadId` (the window's thread, say).
    size_t WaitsOnThread(DWORD threadId) const;
    void Clear();

private:
    mutable std::mutex m_lock;
    std::vector<DWORD> m_waits;
    std::vector<DWORD> m_threads;  // the thread of each wait
};

// A wired simulated mouse installed as the HID backend, its command
// collection open as g_DeviceWriteHandle, waits counted, the sequence counter
// at 0 and bridge mode off. Everything is restored when the test ends.
class SimulatedDeviceTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The 41-byte reports that reached the device since the last ClearLog.
    std::vector<std::vector<uint8_t>> Sent() const { return mouse.SetReports(); }
    // Plugs the wired link in again after a test pulled it, and opens its
    // command collection as g_DeviceWriteHandle.
    void Replug();

    DeviceGlobalsGuard globals;  // a fresh run's globals, restored afterwards
    SimulatedMouse mouse;
    SleepCounter sleeps;

private:
    HANDLE m_handle = INVALID_HANDLE_VALUE;
};
