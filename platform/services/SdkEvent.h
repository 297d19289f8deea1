#pragma once

#include <functional>
#include <mutex>
#include <utility>
#include <vector>

// One event of an outside SDK that the app subscribes to. Some SDKs raise their events on
// threads of their own, so subscribing and raising are safe from any thread; a listener runs
// on the thread that raised the event.
template <class... Args>
class SdkEvent {
  public:
    using Listener = std::function<void(Args...)>;

    // Returns an id for Unsubscribe.
    int Subscribe(Listener listener) {
        std::lock_guard lock(mutex_);
        listeners_.emplace_back(++lastId_, std::move(listener));
        return lastId_;
    }
    void Unsubscribe(int id) {
        std::lock_guard lock(mutex_);
        std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        listeners_.clear();
    }
    size_t Count() const {
        std::lock_guard lock(mutex_);
        return listeners_.size();
    }
    // Listeners added or removed by a listener take effect from the next raise.
    void Invoke(const Args&... args) const {
        std::vector<std::pair<int, Listener>> copy;
        {
            std::lock_guard lock(mutex_);
            copy = listeners_;
        }
        for (auto& l : copy)
            if (l.second) l.second(args...);
    }

  private:
    mutable std::mutex mutex_;
    std::vector<std::pair<int, Listener>> listeners_;
    int lastId_ = 0;
};
