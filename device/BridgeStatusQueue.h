#pragma once
// The bridge's status reports on their way from the listener thread to the
// window. They wait in arrival order, and one notice (a posted message) at a
// time tells the window that some are waiting; the window takes them in
// batches, so that a bridge flooding its status channel cannot bury the
// window's other messages. While more than kCoalesceAbove wait, a new status
// replaces the older waiting one of its kind (the connection statuses 1 to 3
// are one kind, any other code but an input report or a read answer is a kind
// of its own); past kWaitingLimit the oldest input report or read answer is
// dropped. Not thread-safe: the link guards it.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

struct BridgeStatus {
    int32_t code = 0;
    std::string data;
    bool operator==(const BridgeStatus&) const = default;
};

class BridgeStatusQueue {
public:
    static constexpr size_t kCoalesceAbove = 256;
    static constexpr size_t kWaitingLimit = 1024;
    static constexpr size_t kBatch = 64;  // statuses the window takes per notice

    // Adds a status; true when the window must be sent a notice (none is on
    // its way).
    bool Push(int32_t code, std::string data);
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
        m_noticed = false;
    }

    size_t Waiting() const { return m_waiting.size(); }
    uint64_t Dropped() const { return m_dropped; }

private:
    void MakeRoom(int32_t code);

    std::deque<BridgeStatus> m_waiting;
    bool m_noticed = false;
    uint64_t m_dropped = 0;
};
