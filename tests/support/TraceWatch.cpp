/*
 * Gathers trace texts through a sink into one mutex-guarded list, which the queries copy or count
 * under the same lock.
 */
#include "support/TraceWatch.h"

#include "support/PumpMessages.h"

#include <algorithm>

TraceWatch::TraceWatch()
    : m_sink([this](const std::wstring& text) {
          std::lock_guard hold(m_lock);
          m_texts.push_back(text);
      })
{
}

std::vector<std::wstring> TraceWatch::Texts() const
{
    std::lock_guard hold(m_lock);
    return m_texts;
}

size_t TraceWatch::CountOf(std::wstring_view part) const
{
    std::lock_guard hold(m_lock);
    return static_cast<size_t>(std::count_if(m_texts.begin(), m_texts.end(), [part](const std::wstring& text) {
        return text.find(part) != std::wstring::npos;
    }));
}

bool TraceWatch::WaitFor(std::wstring_view part, std::chrono::milliseconds bound) const
{
    // The lock is taken only inside each CountOf check, so a trace raised while pumping can still
    // be stored.
    return PumpMessagesUntil([&] { return CountOf(part) > 0; }, bound);
}
