/*
 * Keeps delayed actions in an unsorted list: After stamps each with a growing id and a due time,
 * and Tick picks out the earliest due one until none is left.
 */
#include "platform/services/local/ServiceScheduler.h"

#include <algorithm>

#include "platform/Time.h"

ServiceScheduler::ServiceScheduler(Clock clock) : clock_(std::move(clock)) {}

double ServiceScheduler::Now() const {
    return clock_ ? clock_() : Time::unscaledTimeAsDouble();
}

uint64_t ServiceScheduler::After(double seconds, std::function<void()> action) {
    entries_.push_back({++lastId_, Now() + std::max(0.0, seconds), std::move(action)});
    return lastId_;
}

void ServiceScheduler::Cancel(uint64_t id) {
    std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
}

void ServiceScheduler::Tick() {
    const double now = Now();
    // Frozen before the loop, so an action that calls After(0) gets a higher id and waits instead
    // of keeping this loop running.
    const uint64_t newest = lastId_;
    // Ids grow with scheduling order, so (due, id) orders ties by scheduling.
    for (;;) {
        auto next = entries_.end();
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->id > newest || it->due > now) continue;
            if (next == entries_.end() || it->due < next->due ||
                (it->due == next->due && it->id < next->id))
                next = it;
        }
        if (next == entries_.end()) return;
        auto action = std::move(next->action);
        // Erased before it runs, because the action may call After or Cancel, which would
        // invalidate the iterator.
        entries_.erase(next);
        if (action) action();
    }
}
