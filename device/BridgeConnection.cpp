// zmq.hpp first: it brings winsock2.h, which must come before windows.h.
#include "device/BridgeConnection.h"

#include "device/BridgePeerCheck.h"

#include <atomic>
#include <mutex>

namespace {

// Guards the three values below, so that process id, handle and generation are read as one set.
std::mutex g_trustLock;
DWORD g_trustedProcess = 0;
HANDLE g_trustedHandle = nullptr;   // SYNCHRONIZE access, to see the process end
uint64_t g_trustGeneration = 0;

} // namespace

void SetTrustedBridgeProcess(DWORD processId)
{
    std::lock_guard lock(g_trustLock);
    if (g_trustedHandle)
        CloseHandle(g_trustedHandle);
    g_trustedProcess = processId;
    // When the process cannot be opened the handle is null but the id stays set, which
    // CurrentTrustedBridge reports as not watchable.
    g_trustedHandle = processId ? OpenProcess(SYNCHRONIZE, FALSE, processId) : nullptr;
    // Counted up even for the same id, so an answer a PeerTrust holds from before no longer
    // counts.
    ++g_trustGeneration;
}

bool BridgeProcessTrusted()
{
    std::lock_guard lock(g_trustLock);
    return g_trustedProcess != 0;
}

TrustedBridge CurrentTrustedBridge()
{
    std::lock_guard lock(g_trustLock);
    TrustedBridge bridge;
    bridge.processId = g_trustedProcess;
    bridge.generation = g_trustGeneration;
    bridge.watchable = g_trustedHandle != nullptr;
    // A time-out of 0 only looks at the handle without waiting; a process handle is signalled once
    // the process has ended.
    bridge.ended = g_trustedHandle && WaitForSingleObject(g_trustedHandle, 0) == WAIT_OBJECT_0;
    return bridge;
}

std::vector<DWORD> ListenersOf(const BridgeLinkSettings& settings, uint16_t port)
{
    return settings.listenerProcessIds ? settings.listenerProcessIds(port) : LoopbackListenerProcessIds(port);
}

bool PeerTrust::Trusted(const BridgeLinkSettings& settings, uint16_t port)
{
    const TrustedBridge bridge = CurrentTrustedBridge();
    const auto now = std::chrono::steady_clock::now();
    // A positive answer 1999 ms old still holds; at 2000 ms the port's listeners are looked up
    // again.
    if (m_known && m_generation == bridge.generation && !bridge.ended && now - m_checkedAt < kTrustHeld)
        return true;
    m_known = false;
    if (bridge.processId == 0 || bridge.ended)
        return false;
    const std::vector<DWORD> owners = ListenersOf(settings, port);
    if (!AllListenersAre(owners, bridge.processId))
        return false;
    // Without a handle on the process its end cannot be seen: ask every time.
    m_known = bridge.watchable;
    m_generation = bridge.generation;
    // now was read before the lookup, so the time the lookup took counts towards kTrustHeld.
    m_checkedAt = now;
    return true;
}
