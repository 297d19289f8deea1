#include "platform/services/local/WorkerThread.h"

#include <exception>

#include "platform/Log.h"

WorkerThread::WorkerThread() : thread_([this] { Loop(); }) {}

WorkerThread::~WorkerThread() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void WorkerThread::RunAndWait(std::function<void()> task) {
    if (!task) return;
    if (OnWorker()) {  // a task raising a nested event: run it in place
        task();
        return;
    }
    std::unique_lock lock(mutex_);
    tasks_.push_back(std::move(task));
    const uint64_t ticket = ++queued_;
    wake_.notify_all();
    done_.wait(lock, [&] { return finished_ >= ticket || stopping_; });
}

void WorkerThread::Loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || !tasks_.empty(); });
        if (tasks_.empty()) return;  // stopping with nothing left
        std::function<void()> task = std::move(tasks_.front());
        tasks_.pop_front();
        lock.unlock();
        try {
            task();
        } catch (const std::exception& e) {
            Log::Error(std::string("[Exception]") + e.what());
        } catch (...) {
            Log::Error("[Exception]unknown error on an SDK thread");
        }
        task = nullptr;  // captured state dies here, before the caller goes on
        lock.lock();
        ++finished_;
        done_.notify_all();
    }
}
