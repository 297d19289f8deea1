#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// A thread of a simulated SDK on which it raises the events that the real SDK raises off the
// main thread. The caller waits until the task has run, so what the task hands to the
// dispatcher is there before the frame goes on (the same order on every run).
class WorkerThread {
  public:
    WorkerThread();
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Runs `task` on the worker and returns when it has finished (and been destroyed). Never
    // call it from the worker itself.
    void RunAndWait(std::function<void()> task);
    bool OnWorker() const { return std::this_thread::get_id() == thread_.get_id(); }

  private:
    void Loop();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::deque<std::function<void()>> tasks_;
    uint64_t queued_ = 0, finished_ = 0;
    bool stopping_ = false;
    std::thread thread_;
};
