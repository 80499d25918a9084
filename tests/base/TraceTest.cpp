// The trace channel: what a test installs receives every text, from any
// thread, and the previous sink comes back afterwards.
#include "base/Trace.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Collects traced texts in a list under a mutex, so that tests can compare what arrived with what
// was sent. A test hands the recorder's sink to a scoped object, calls the trace functions and
// then reads the list directly. The sink keeps a pointer to its recorder, so the recorder is
// declared first and outlives the scope.
struct Recorder {
    std::mutex lock;
    std::vector<std::wstring> texts;
    TraceSink Sink()
    {
        return [this](const std::wstring& text) {
            std::lock_guard<std::mutex> guard(lock);
            texts.push_back(text);
        };
    }
};

}  // namespace

TEST(Trace, SinkReceivesWideNarrowAndFormattedTexts)
{
    Recorder recorder;
    ScopedTraceSink sink(recorder.Sink());
    Trace(std::wstring(L"wide \u5e94\u7528\n"));
    Trace(std::string("narrow\n"));
    Trace("literal");
    Trace(L"wide literal");
    TraceF("msg.devid===%d %s\n", 7, "x");
    // Narrow texts arrive widened, and nothing is appended: "literal" comes without a line break.
    const std::vector<std::wstring> expected = {L"wide \u5e94\u7528\n", L"narrow\n", L"literal",
                                                L"wide literal", L"msg.devid===7 x\n"};
    EXPECT_EQ(recorder.texts, expected);
}

TEST(Trace, ScopedSinksNestAndRestoreThePreviousOne)
{
    Recorder outer, inner;
    {
        ScopedTraceSink first(outer.Sink());
        Trace("a");
        {
            ScopedTraceSink second(inner.Sink());
            Trace("b");
        }
        Trace("c");
    }
    // Both scopes have ended, so neither recorder may receive this text; the two lists below would
    // show it.
    Trace("to the debugger, seen by nobody here");
    EXPECT_EQ(outer.texts, (std::vector<std::wstring>{L"a", L"c"}));
    EXPECT_EQ(inner.texts, (std::vector<std::wstring>{L"b"}));
}

TEST(Trace, TextsOfManyThreadsAllArriveWhole)
{
    Recorder recorder;
    ScopedTraceSink sink(recorder.Sink());
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 100; ++i)
                TraceF("thread %d line %d", t, i);
        });
    // The list is read without the lock further down, which is sound only once the writing threads
    // have ended.
    for (std::thread& thread : threads)
        thread.join();
    ASSERT_EQ(recorder.texts.size(), 400u);
    // Searching backwards from position 0 matches only at the very start, so a text whose
    // beginning was lost or mixed up fails.
    for (const std::wstring& text : recorder.texts)
        EXPECT_EQ(text.rfind(L"thread ", 0), 0u) << text.c_str();
}
