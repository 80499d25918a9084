/*
 * Lets protocol code run against a simulated mouse without real waiting. SleepCounter installs a
 * sleeper that notes each wait and returns at once, and the fixture plugs in a wired mouse and
 * publishes its write handle in the global.
 */
#include "support/ProtocolTestSupport.h"

#include "device/BridgeState.h"
#include "device/HidTransport.h"
#include "device/ProtocolSleep.h"

#include <algorithm>
#include <numeric>

SleepCounter::SleepCounter()
{
    SetProtocolSleeper([this](DWORD ms) {
        // Waits may come from several threads. Both lists grow under one lock, so equal indexes
        // describe the same wait.
        std::lock_guard<std::mutex> lock(m_lock);
        m_waits.push_back(ms);
        m_threads.push_back(GetCurrentThreadId());
    });
}

SleepCounter::~SleepCounter()
{
    // The sleeper captured this and must not outlive it.
    SetProtocolSleeper(nullptr);
}

std::vector<DWORD> SleepCounter::Waits() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_waits;
}

DWORD SleepCounter::TotalMs() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    // The sum is a DWORD: waits of 20 and 30 give 50.
    return std::accumulate(m_waits.begin(), m_waits.end(), DWORD{0});
}

size_t SleepCounter::WaitsOnThread(DWORD threadId) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return static_cast<size_t>(std::count(m_threads.begin(), m_threads.end(), threadId));
}

void SleepCounter::Clear()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_waits.clear();
    m_threads.clear();
}

void SimulatedDeviceTest::SetUp()
{
    SetHidBackend(&mouse);
    mouse.Plug(SimulatedMouse::Link::Wired);
    m_handle = mouse.Open(mouse.CommandPath(SimulatedMouse::Link::Wired), GENERIC_WRITE);
    g_DeviceWriteHandle = m_handle;
}

void SimulatedDeviceTest::TearDown()
{
    // The global is cleared before the handle is closed, so it never names a closed handle.
    g_DeviceWriteHandle = nullptr;
    mouse.Close(m_handle);
    SetHidBackend(nullptr);
}

void SimulatedDeviceTest::Replug()
{
    // While the link is still plugged, the current handle stays in use.
    if (mouse.IsPlugged(SimulatedMouse::Link::Wired))
        return;
    mouse.Plug(SimulatedMouse::Link::Wired);
    g_DeviceWriteHandle = mouse.Open(mouse.CommandPath(SimulatedMouse::Link::Wired), GENERIC_WRITE);
}
