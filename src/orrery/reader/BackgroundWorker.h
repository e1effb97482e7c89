// One thread that runs one job at a time for its owner: the scanner hands it work on the
// input it has already read, to be done on a second core while it goes on itself.
#pragma once
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace orrery {

class BackgroundWorker {
public:
    BackgroundWorker();
    // Waits for the job in hand, then ends the thread.
    ~BackgroundWorker();

    BackgroundWorker(const BackgroundWorker&) = delete;
    BackgroundWorker& operator=(const BackgroundWorker&) = delete;

    // Hands over a job; the previous one must be finished (see wait). The job must not throw.
    void start(std::function<void()> job);
    // True when the last job handed over has finished (or none was).
    bool finished();
    // Waits until the last job handed over has finished.
    void wait();

private:
    void run();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::function<void()> job_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace orrery
