#pragma once
// What the bridge link knows about each of its two connections: the
// connection events of a socket (SocketWatch) and whether the peer behind a
// port is the trusted bridge process (PeerTrust), checked once per connection
// rather than once per message.
#include <zmq.hpp>

#include "device/BridgeLink.h"

#include <cstdint>
#include <string>

// Connection events of one socket, taken without waiting. The watch is a pair
// socket on the watched socket's context that the library's monitor feeds.
class SocketWatch {
public:
    struct Events {
        bool connected = false;  // a connection to the peer was made
        bool lost = false;       // a connection to the peer ended
    };

    SocketWatch() = default;
    SocketWatch(const SocketWatch&) = delete;
    SocketWatch& operator=(const SocketWatch&) = delete;

    // Starts watching `socket`; a watch of another socket ends first. Call it
    // before the socket connects, so that no event is missed.
    void Watch(zmq::context_t& context, zmq::socket_t& socket);
    // Ends the watch (before the watched socket's context is terminated).
    void Close();
    // The events since the last call.
    Events Take();
    // For polling: readable when an event waits.
    void* Handle() { return m_events.handle(); }
    explicit operator bool() const { return static_cast<bool>(m_events); }

private:
    zmq::socket_t m_events;
};

// The trusted bridge process: its id and a handle that tells when it ends.
// SetTrustedBridgeProcess (device/BridgeLink.h) sets it.
struct TrustedBridge {
    DWORD processId = 0;
    uint64_t generation = 0;   // changes with every SetTrustedBridgeProcess
    bool ended = false;        // the process has ended since it was trusted
    bool watchable = false;    // its end can be seen (the handle could be opened)
};
TrustedBridge CurrentTrustedBridge();

// Whether the listener of one port belongs to the trusted bridge. A positive
// answer holds until Forget (a connection was made or lost, the socket was
// renewed), until another process is trusted, or until the trusted process
// ends; a negative one is asked again every time, so that a bridge that
// starts late is taken as soon as it listens.
class PeerTrust {
public:
    bool Trusted(const BridgeLinkSettings& settings, uint16_t port);
    void Forget() { m_known = false; }

private:
    bool m_known = false;
    uint64_t m_generation = 0;
};
