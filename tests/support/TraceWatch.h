#pragma once
// Records what the program traces (base/Trace.h), from any thread, while it
// lives, so that a test can wait for a diagnostic the product writes:
//
//   TraceWatch traces;
//   ... something that drops a message ...
//   ASSERT_TRUE(traces.WaitFor(L"dropped"));
#include "base/Trace.h"

#include <chrono>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class TraceWatch {
public:
    TraceWatch();
    TraceWatch(const TraceWatch&) = delete;
    TraceWatch& operator=(const TraceWatch&) = delete;

    std::vector<std::wstring> Texts() const;
    // Texts traced so far that contain `part`.
    size_t CountOf(std::wstring_view part) const;
    // Pumps the thread's messages until a text containing `part` is traced,
    // or `bound` has passed.
    bool WaitFor(std::wstring_view part, std::chrono::milliseconds bound = std::chrono::milliseconds(10000)) const;

private:
    mutable std::mutex m_lock;
    std::vector<std::wstring> m_texts;
    ScopedTraceSink m_sink;
};
