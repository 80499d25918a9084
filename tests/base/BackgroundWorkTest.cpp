// Jobs handed to the background worker: run in turn on one thread that is not
// the caller's, results and exceptions delivered, and a worker made again
// when the idle one has ended.
#include "base/BackgroundWork.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <future>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace {

struct Seen {
    std::mutex lock;
    std::vector<int> order;
    std::vector<DWORD> threads;
    void Add(int job)
    {
        std::lock_guard<std::mutex> guard(lock);
        order.push_back(job);
        threads.push_back(GetCurrentThreadId());
    }
};

}  // namespace

TEST(BackgroundWork, JobsRunInTurnOnOneWorkerAndHandBackTheirResults)
{
    Seen seen;
    std::vector<std::future<int>> results;
    for (int job = 0; job < 6; ++job) {
        results.push_back(RunInBackground([&seen, job] {
            Sleep(job == 0 ? 30 : 0);  // a slow first job holds the others behind it
            seen.Add(job);
            return job * 10;
        }));
    }
    // A job may queue another: it runs after everything queued before.
    std::future<std::future<int>> queuedByAJob =
        RunInBackground([&seen] { return RunInBackground([&seen] { seen.Add(99); return 990; }); });
    std::future<void> failing = RunInBackground([]() -> void { throw std::runtime_error("bad file"); });

    for (int job = 0; job < 6; ++job)
        EXPECT_EQ(results[job].get(), job * 10);
    EXPECT_EQ(queuedByAJob.get().get(), 990);
    EXPECT_THROW(failing.get(), std::runtime_error);

    EXPECT_EQ(seen.order, (std::vector<int>{0, 1, 2, 3, 4, 5, 99}));
    for (DWORD thread : seen.threads) {
        EXPECT_EQ(thread, seen.threads.front());
        EXPECT_NE(thread, GetCurrentThreadId());
    }
}

TEST(BackgroundWork, AJobAfterTheIdleWorkerEndedStillRuns)
{
    EXPECT_EQ(RunInBackground([] { return 1; }).get(), 1);
    Sleep(kBackgroundIdleMs + 500);  // the worker has ended by now
    std::future<int> later = RunInBackground([] { return 2; });
    ASSERT_EQ(later.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(later.get(), 2);

    // A posted job that throws does not take the worker with it.
    PostInBackground([] { throw std::runtime_error("bad file"); });
    bool posted = false;
    std::promise<void> done;
    PostInBackground([&] {
        posted = true;
        done.set_value();
    });
    ASSERT_EQ(done.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_TRUE(posted);
}
