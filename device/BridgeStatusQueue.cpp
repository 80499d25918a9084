#include "device/BridgeStatusQueue.h"

#include <algorithm>

namespace {

constexpr int32_t kInputFirst = 0x500, kReplyLast = 0x6FF;
constexpr int32_t kConnectionFirst = 1, kConnectionLast = 3;

bool InOrderOnly(int32_t code)
{
    return code >= kInputFirst && code <= kReplyLast;
}

bool SameKind(int32_t a, int32_t b)
{
    const auto connection = [](int32_t code) { return code >= kConnectionFirst && code <= kConnectionLast; };
    return a == b || (connection(a) && connection(b));
}

} // namespace

bool BridgeStatusQueue::Push(int32_t code, std::string data)
{
    MakeRoom(code);
    m_waiting.push_back({code, std::move(data)});
    if (m_noticed)
        return false;
    m_noticed = true;
    return true;
}

void BridgeStatusQueue::MakeRoom(int32_t code)
{
    if (m_waiting.size() >= kCoalesceAbove && !InOrderOnly(code)) {
        const auto older = std::find_if(m_waiting.begin(), m_waiting.end(),
                                        [code](const BridgeStatus& s) { return SameKind(s.code, code); });
        if (older != m_waiting.end()) {
            m_waiting.erase(older);
            ++m_dropped;
        }
    }
    if (m_waiting.size() >= kWaitingLimit) {
        const auto oldest = std::find_if(m_waiting.begin(), m_waiting.end(),
                                         [](const BridgeStatus& s) { return InOrderOnly(s.code); });
        m_waiting.erase(oldest != m_waiting.end() ? oldest : m_waiting.begin());
        ++m_dropped;
    }
}

std::vector<BridgeStatus> BridgeStatusQueue::Take(size_t limit, bool& more)
{
    const size_t count = std::min(limit, m_waiting.size());
    std::vector<BridgeStatus> taken(std::make_move_iterator(m_waiting.begin()),
                                    std::make_move_iterator(m_waiting.begin() + static_cast<std::ptrdiff_t>(count)));
    m_waiting.erase(m_waiting.begin(), m_waiting.begin() + static_cast<std::ptrdiff_t>(count));
    more = !m_waiting.empty();
    m_noticed = more;
    return taken;
}
