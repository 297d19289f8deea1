/*
 * Gives each message its start time when it is queued and drops expired ones whenever the queue is
 * used, so no frame tick is needed.
 */
#include "platform/Toasts.h"

#include <algorithm>

#include "platform/Log.h"
#include "platform/Time.h"

void Toasts::Show(const std::string& text) {
    const double now = Time::unscaledTimeAsDouble();
    Expire(now);
    // Each starts when the one before it ends.
    const double start = queue_.empty() ? now : queue_.back().startsAt + kShortSeconds;
    // After a toast at 10 s, one shown at 10.5 s starts at 12 s.
    queue_.push_back({text, std::max(now, start)});
    Log::Info("Toast: " + text);
}

void Toasts::Expire(double now) const {
    while (!queue_.empty() && now - queue_.front().startsAt >= kShortSeconds) queue_.pop_front();
}

std::optional<std::string> Toasts::Current() const {
    const double now = Time::unscaledTimeAsDouble();
    Expire(now);
    if (queue_.empty() || now < queue_.front().startsAt) return std::nullopt;
    return queue_.front().text;
}

double Toasts::Age() const {
    // Current() expires old entries first, so front() is the toast showing.
    return Current() ? Time::unscaledTimeAsDouble() - queue_.front().startsAt : 0.0;
}
