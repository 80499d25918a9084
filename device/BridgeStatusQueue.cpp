/*
 * Bounds the waiting statuses by sorting their codes into kinds that decide which one gives way.
 * Push makes room first, then appends, and asks for a notice only when none is outstanding; Take
 * removes a batch from the front and settles the same mark. m_connections must change with every
 * connection status added or removed, because MakeRoom relies on it instead of counting the deque.
 */
#include "device/BridgeStatusQueue.h"

#include <algorithm>

namespace {

enum class Kind { Connection, InputReport, ReadAnswer, Other };

Kind KindOf(int32_t code)
{
    if (code >= 1 && code <= 3)
        return Kind::Connection;
    if (code >= 0x500 && code <= 0x5FF)
        return Kind::InputReport;
    if (code >= 0x600 && code <= 0x6FF)
        return Kind::ReadAnswer;
    return Kind::Other;
}

// The order in which the kinds give way once the queue is full.
constexpr Kind kGiveWayOrder[] = {Kind::InputReport, Kind::ReadAnswer, Kind::Other};

} // namespace

bool BridgeStatusQueue::Push(BridgeStatus status)
{
    if (MakeRoom(status.code)) {
        if (KindOf(status.code) == Kind::Connection)
            ++m_connections;
        m_waiting.push_back(std::move(status));
    } else {
        ++m_dropped;
    }
    // This also runs after a refused newcomer, since older statuses may still be waiting behind a
    // lost notice.
    if (m_noticed || m_waiting.empty())
        return false;
    m_noticed = true;
    return true;
}

void BridgeStatusQueue::Drop(std::deque<BridgeStatus>::iterator at)
{
    if (KindOf(at->code) == Kind::Connection)
        --m_connections;
    m_waiting.erase(at);
    ++m_dropped;
}

bool BridgeStatusQueue::MakeRoom(int32_t code)
{
    const Kind kind = KindOf(code);
    const auto first = [this](auto match) { return std::find_if(m_waiting.begin(), m_waiting.end(), match); };
    if (kind == Kind::Connection) {
        // A count at the limit guarantees that the search finds an element, so Drop never receives
        // end().
        if (m_connections >= kConnectionLimit)
            Drop(first([](const BridgeStatus& s) { return KindOf(s.code) == Kind::Connection; }));
        return true;
    }
    // With 256 waiting, a repeated code 7 removes the older one, leaving 255, and Push then
    // appends the newcomer at the back, so the status also loses its earlier place.
    if (kind == Kind::Other && m_waiting.size() >= kCoalesceAbove) {
        const auto older = first([code](const BridgeStatus& s) { return s.code == code; });
        if (older != m_waiting.end())
            Drop(older);
    }
    if (m_waiting.size() < kWaitingLimit)
        return true;
    for (const Kind givesWay : kGiveWayOrder) {
        const auto oldest = first([givesWay](const BridgeStatus& s) { return KindOf(s.code) == givesWay; });
        if (oldest != m_waiting.end()) {
            Drop(oldest);
            return true;
        }
    }
    return false;  // only connection statuses wait: the newcomer goes
}

std::vector<BridgeStatus> BridgeStatusQueue::Take(size_t limit, bool& more)
{
    const size_t count = std::min(limit, m_waiting.size());
    const auto end = m_waiting.begin() + static_cast<std::ptrdiff_t>(count);
    // Counted before the erase below, which invalidates these iterators.
    m_connections -= static_cast<size_t>(std::count_if(
        m_waiting.begin(), end, [](const BridgeStatus& s) { return KindOf(s.code) == Kind::Connection; }));
    std::vector<BridgeStatus> taken(std::make_move_iterator(m_waiting.begin()), std::make_move_iterator(end));
    m_waiting.erase(m_waiting.begin(), end);
    more = !m_waiting.empty();
    m_noticed = more;
    return taken;
}
