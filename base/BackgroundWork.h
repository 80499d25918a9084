#pragma once
// One worker thread for short jobs that the window thread hands off (files
// read and made into values, the device table, images decoded): the jobs run
// one after the other, in the order they were given. Under Wine making a
// thread costs the thread that makes it about a millisecond, and workers that
// run at the same time only queue up in the server: one worker that takes
// the jobs in turn does the same work for less.
//
//   std::future<Parsed> parsed = RunInBackground([path] { return ParseFile(path); });
//   ...
//   Use(parsed.get());
//
// The worker ends once it has had nothing to do for kBackgroundIdleMs, and
// the next job makes a new one. A job must not wait for the window thread, nor
// for a job given after it: they would wait for each other. A job that may
// block (a process start, the shell's notification area) gets its own thread.
// The future does not wait for its job when it is destroyed: whoever shares
// state with a job waits for it before that state goes.
#include <functional>
#include <future>
#include <memory>
#include <type_traits>
#include <utility>

inline constexpr unsigned kBackgroundIdleMs = 1000;

// A worker with these rules. Jobs that wait long on purpose (the exchanges
// with the device, with their fixed pauses) have one of their own, so that
// the shared worker's jobs never wait behind them.
class SerialWorker {
public:
    SerialWorker();
    SerialWorker(const SerialWorker&) = delete;
    SerialWorker& operator=(const SerialWorker&) = delete;
    // Queues `job` (runs it here when no thread can be made). An exception it
    // throws is dropped.
    void Post(std::function<void()> job);

private:
    struct Queue;
    Queue* m_queue;  // never freed: a worker may still be between two jobs when statics go
};

// Queues `job` for the shared worker.
void PostInBackground(std::function<void()> job);

// Queues `job` for `worker`; its result, or the exception it threw, is in
// the future.
template <class F>
auto RunOn(SerialWorker& worker, F job) -> std::future<std::invoke_result_t<F&>>
{
    using Result = std::invoke_result_t<F&>;
    auto task = std::make_shared<std::packaged_task<Result()>>(std::move(job));
    std::future<Result> result = task->get_future();
    worker.Post([task] { (*task)(); });
    return result;
}

// The shared worker itself.
SerialWorker& SharedWorker();

// Queues `job` for the shared worker, as RunOn.
template <class F>
auto RunInBackground(F job) -> std::future<std::invoke_result_t<F&>>
{
    return RunOn(SharedWorker(), std::move(job));
}
