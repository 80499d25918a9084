#include "support/ProtocolTestSupport.h"

#include "device/BridgeState.h"
#include "device/HidTransport.h"
#include "device/ProtocolSleep.h"

#include <numeric>

SleepCounter::SleepCounter()
{
    SetProtocolSleeper([this](DWORD ms) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_waits.push_back(ms);
    });
}

SleepCounter::~SleepCounter()
{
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
    return std::accumulate(m_waits.begin(), m_waits.end(), DWORD{0});
}

void SleepCounter::Clear()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_waits.clear();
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
    g_DeviceWriteHandle = nullptr;
    mouse.Close(m_handle);
    SetHidBackend(nullptr);
}
