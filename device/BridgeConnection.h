#pragma once
// Whether the peer behind each of the bridge link's two ports is the trusted
// bridge process (PeerTrust), looked up once per socket rather than once per
// message.
#include "device/BridgeLink.h"

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

// The trusted bridge process: its id and a handle that tells when it ends.
// SetTrustedBridgeProcess (device/BridgeLink.h) sets it.
struct TrustedBridge {
    DWORD processId = 0;
    uint64_t generation = 0;   // changes with every SetTrustedBridgeProcess
    bool ended = false;        // the process has ended since it was trusted
    bool watchable = false;    // its end can be seen (the handle could be opened)
};
TrustedBridge CurrentTrustedBridge();

// The processes listening on a loopback port, as the link's settings look them
// up.
std::vector<DWORD> ListenersOf(const BridgeLinkSettings& settings, uint16_t port);

// Whether the listener of one port belongs to the trusted bridge. A positive
// answer holds until Forget (the socket was renewed), until another process
// is trusted, until the trusted process ends, or for kTrustHeld at most (the
// socket reconnects by itself, unseen, when the listener goes and comes
// back); a negative one is asked again every time, so that a bridge that
// starts late is taken as soon as it listens.
class PeerTrust {
public:
    bool Trusted(const BridgeLinkSettings& settings, uint16_t port);
    void Forget() { m_known = false; }

private:
    static constexpr std::chrono::milliseconds kTrustHeld{2000};

    bool m_known = false;
    uint64_t m_generation = 0;
    std::chrono::steady_clock::time_point m_checkedAt;
};
