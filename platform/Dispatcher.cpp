/*
 * Work crosses threads through one deque guarded by mutex_: Post appends under the lock, and Drain
 * takes the whole deque in a single swap, then runs the batch.
 */
#include "platform/Dispatcher.h"

#include <exception>

#include "platform/Log.h"

void Dispatcher::Post(std::function<void()> action) {
    if (!action) return;
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(action));
}

void Dispatcher::AddSettle(std::function<void()> settle) {
    if (settle) settles_.push_back(std::move(settle));
}

size_t Dispatcher::Drain() {
    for (auto& settle : settles_) settle();
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        // Running the batch after the lock is released lets an action call Post without
        // deadlocking on the non-recursive mutex.
        batch.swap(queue_);
    }
    for (auto& action : batch) {
        try {
            action();
        } catch (const std::exception& e) {
            Log::Error(std::string("[Exception]") + e.what());
        } catch (...) {
            Log::Error("[Exception]unknown error");
        }
    }
    return batch.size();
}

size_t Dispatcher::Pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}
