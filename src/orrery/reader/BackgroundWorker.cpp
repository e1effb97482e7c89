/*
 * Runs jobs one after another on a single thread. The mutex guards the job and both flags, and one
 * condition variable signals every change: busy_ going up wakes the thread, busy_ going down wakes
 * those waiting.
 */
#include "orrery/reader/BackgroundWorker.h"

#include <utility>

namespace orrery {

// thread_ is declared last, so the mutex, condition and flags exist before run can use them.
BackgroundWorker::BackgroundWorker() : thread_([this] { run(); }) {}

BackgroundWorker::~BackgroundWorker()
{
    {
        std::unique_lock lock(mutex_);
        // Needed because run looks at stopping_ first and would otherwise leave without doing a
        // job just handed over.
        changed_.wait(lock, [&] { return !busy_; });
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void BackgroundWorker::start(std::function<void()> job)
{
    {
        std::lock_guard lock(mutex_);
        job_ = std::move(job);
        busy_ = true;
    }
    changed_.notify_all();
}

bool BackgroundWorker::finished()
{
    std::lock_guard lock(mutex_);
    return !busy_;
}

void BackgroundWorker::wait()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !busy_; });
}

void BackgroundWorker::run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return stopping_ || busy_; });
        if (stopping_) return;
        std::function<void()> job = std::move(job_);
        lock.unlock();
        // Runs unlocked, so that finished can answer meanwhile.
        job();
        lock.lock();
        busy_ = false;
        changed_.notify_all();
    }
}

}  // namespace orrery
