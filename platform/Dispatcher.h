#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

// Hands actions from any thread to the main thread, which runs them in the order posted.
class Dispatcher {
  public:
    // Any thread. An empty action is ignored.
    void Post(std::function<void()> action);
    // Main thread: runs the actions queued when the call starts (later posts wait for the next
    // Drain). An action that throws is logged and the rest still run. Returns how many ran.
    size_t Drain();
    size_t Pending() const;

  private:
    mutable std::mutex mutex_;
    std::deque<std::function<void()>> queue_;
};
