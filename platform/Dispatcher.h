#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

// Hands actions from any thread to the main thread, which runs them in the order posted.
class Dispatcher {
  public:
    // Any thread. An empty action is ignored.
    void Post(std::function<void()> action);
    // Main thread: runs the actions queued when the call starts (later posts wait for the next
    // Drain). An action that throws is logged and the rest still run. Returns how many ran.
    size_t Drain();
    size_t Pending() const;
    // Main thread: `settle` runs at the start of every Drain, before the queue is taken. A
    // simulated SDK's thread that was handed work in the last frame finishes posting there,
    // so headless runs get the same events in the same frame every time.
    void AddSettle(std::function<void()> settle);

  private:
    mutable std::mutex mutex_;
    std::deque<std::function<void()>> queue_;
    std::vector<std::function<void()>> settles_;
};
