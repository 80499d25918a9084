/*
 * Keeps a locked queue of jobs and a detached thread that takes them one by one. Post starts the
 * thread when none runs, and Work ends it after an idle spell; both change workerRuns under the
 * queue's lock, so a job is never left with a worker that has gone.
 */
#include "base/BackgroundWork.h"

#include "base/Trace.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

struct SerialWorker::Queue {
    std::mutex lock;
    std::condition_variable wake;
    std::deque<std::function<void()>> jobs;
    bool workerRuns = false;
};

namespace {

void RunJob(const std::function<void()>& job)
{
    // An exception leaving a thread's function would end the whole process.
    try {
        job();
    } catch (const std::exception& e) {
        Trace(std::string("background job failed: ") + e.what());
    } catch (...) {
        Trace("background job failed");
    }
}

// A template because SerialWorker::Queue is private: its type is deduced here, never named.
template <class Queue>
void Work(Queue& queue)
{
    std::unique_lock<std::mutex> lock(queue.lock);
    for (;;) {
        // The predicate is checked once more at the timeout, so a job queued at the last moment
        // still runs.
        if (!queue.wake.wait_for(lock, std::chrono::milliseconds(kBackgroundIdleMs),
                                 [&] { return !queue.jobs.empty(); })) {
            queue.workerRuns = false;
            return;
        }
        std::function<void()> job = std::move(queue.jobs.front());
        queue.jobs.pop_front();
        // Unlocked while the job runs, so others, and the job itself, can call Post meanwhile.
        lock.unlock();
        RunJob(job);
        job = nullptr;  // what it holds goes before the next wait
        lock.lock();
    }
}

}  // namespace

SerialWorker::SerialWorker() : m_queue(new Queue) {}

void SerialWorker::Post(std::function<void()> job)
{
    Queue& queue = *m_queue;
    std::unique_lock<std::mutex> lock(queue.lock);
    if (!queue.workerRuns) {  // then nothing is queued either
        try {
            // The new thread blocks on the lock until the job is queued below.
            std::thread([&queue] { Work(queue); }).detach();
            queue.workerRuns = true;
        } catch (const std::system_error&) {
            lock.unlock();
            RunJob(job);  // no worker could be made: the caller does it
            return;
        }
    }
    queue.jobs.push_back(std::move(job));
    lock.unlock();
    queue.wake.notify_one();
}

SerialWorker& SharedWorker()
{
    static SerialWorker* shared = new SerialWorker;  // never destroyed, as its queue
    return *shared;
}

void PostInBackground(std::function<void()> job)
{
    SharedWorker().Post(std::move(job));
}
