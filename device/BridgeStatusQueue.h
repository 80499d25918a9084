#pragma once
// The bridge's status reports on their way from the listener thread to the
// window. They wait in arrival order, and one notice (a posted message) at a
// time tells the window that some are waiting; the window takes them in
// batches, so that a bridge flooding its status channel cannot bury the
// window's other messages.
//
// The connection statuses (1 to 3) are never merged with each other or
// dropped: the window reloads the device after every reconnection. The rest
// give way in a flood. While more than kCoalesceAbove wait, a new status of a
// code other than an input report or a read answer replaces the older waiting
// one of the same code. At kWaitingLimit the oldest input report gives way,
// then the oldest read answer, then the oldest of the other statuses; only
// connection statuses can hold the queue above that limit, up to
// kConnectionLimit of them (so many are waiting only when the window takes
// no messages at all; the oldest then goes, so that memory stays bounded).
// Not thread-safe: the link guards it.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

struct BridgeStatus {
    int32_t code = 0;
    std::string data;
    bool hasText = true;  // false for the status the listener makes up itself
    bool operator==(const BridgeStatus&) const = default;
};

class BridgeStatusQueue {
public:
    static constexpr size_t kCoalesceAbove = 256;
    static constexpr size_t kWaitingLimit = 1024;
    static constexpr size_t kConnectionLimit = 4096;
    static constexpr size_t kBatch = 64;  // statuses the window takes per notice

    // Adds a status; true when the window must be sent a notice (none is on
    // its way).
    bool Push(BridgeStatus status);
    bool Push(int32_t code, std::string data) { return Push(BridgeStatus{code, std::move(data)}); }
    // Up to `limit` waiting statuses in arrival order. `more` tells whether
    // some still wait: the notice then stays on its way (the taker posts it
    // again); otherwise the next Push asks for a new one.
    std::vector<BridgeStatus> Take(size_t limit, bool& more);
    // A notice could not be posted: the next Push asks for a new one.
    void NoticeLost() { m_noticed = false; }
    // True (and a notice counts as on its way) when statuses wait but no
    // notice is on its way, after a lost one.
    bool NoticeMissing()
    {
        if (m_noticed || m_waiting.empty())
            return false;
        m_noticed = true;
        return true;
    }

    // Forgets every waiting status and the notice (a new listener starts).
    void Clear()
    {
        m_waiting.clear();
        m_connections = 0;
        m_noticed = false;
    }

    size_t Waiting() const { return m_waiting.size(); }
    uint64_t Dropped() const { return m_dropped; }

private:
    // Makes room for a status of `code`; false when it is the one to go.
    bool MakeRoom(int32_t code);
    void Drop(std::deque<BridgeStatus>::iterator at);

    std::deque<BridgeStatus> m_waiting;
    size_t m_connections = 0;  // connection statuses among m_waiting
    bool m_noticed = false;
    uint64_t m_dropped = 0;
};
