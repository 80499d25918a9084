// zmq.hpp first: it brings winsock2.h, which must come before windows.h.
#include "device/BridgeConnection.h"

#include "device/BridgePeerCheck.h"

#include <atomic>
#include <cstring>
#include <mutex>

namespace {

std::mutex g_trustLock;
DWORD g_trustedProcess = 0;
HANDLE g_trustedHandle = nullptr;   // SYNCHRONIZE access, to see the process end
uint64_t g_trustGeneration = 0;

std::atomic<uint64_t> g_watchCount{0};

} // namespace

void SetTrustedBridgeProcess(DWORD processId)
{
    std::lock_guard lock(g_trustLock);
    if (g_trustedHandle)
        CloseHandle(g_trustedHandle);
    g_trustedProcess = processId;
    g_trustedHandle = processId ? OpenProcess(SYNCHRONIZE, FALSE, processId) : nullptr;
    ++g_trustGeneration;
}

TrustedBridge CurrentTrustedBridge()
{
    std::lock_guard lock(g_trustLock);
    TrustedBridge bridge;
    bridge.processId = g_trustedProcess;
    bridge.generation = g_trustGeneration;
    bridge.watchable = g_trustedHandle != nullptr;
    bridge.ended = g_trustedHandle && WaitForSingleObject(g_trustedHandle, 0) == WAIT_OBJECT_0;
    return bridge;
}

bool PeerTrust::Trusted(const BridgeLinkSettings& settings, uint16_t port)
{
    const TrustedBridge bridge = CurrentTrustedBridge();
    if (m_known && m_generation == bridge.generation && !bridge.ended)
        return true;
    m_known = false;
    if (bridge.processId == 0 || bridge.ended)
        return false;
    const std::vector<DWORD> owners = settings.listenerProcessIds ? settings.listenerProcessIds(port)
                                                                  : LoopbackListenerProcessIds(port);
    if (!AllListenersAre(owners, bridge.processId))
        return false;
    // Without a handle on the process its end cannot be seen: ask every time.
    m_known = bridge.watchable;
    m_generation = bridge.generation;
    return true;
}

void SocketWatch::Watch(zmq::context_t& context, zmq::socket_t& socket)
{
    Close();
    const std::string endpoint = "inproc://bridge-watch-" + std::to_string(++g_watchCount);
    if (zmq_socket_monitor(socket.handle(), endpoint.c_str(), ZMQ_EVENT_CONNECTED | ZMQ_EVENT_DISCONNECTED) != 0)
        throw zmq::error_t();
    m_events = zmq::socket_t(context, zmq::socket_type::pair);
    m_events.set(zmq::sockopt::linger, 0);
    m_events.connect(endpoint);
}

void SocketWatch::Close()
{
    m_events.close();
}

SocketWatch::Events SocketWatch::Take()
{
    Events events;
    if (!m_events)
        return events;
    // Each event is two frames: the event number (16 bits) with its value
    // (32 bits), then the endpoint.
    zmq::message_t frame;
    while (m_events.recv(frame, zmq::recv_flags::dontwait)) {
        uint16_t event = 0;
        if (frame.size() >= sizeof event)
            std::memcpy(&event, frame.data(), sizeof event);
        while (frame.more() && m_events.recv(frame, zmq::recv_flags::none)) {
        }
        if (event == ZMQ_EVENT_CONNECTED)
            events.connected = true;
        else if (event == ZMQ_EVENT_DISCONNECTED)
            events.lost = true;
    }
    return events;
}
