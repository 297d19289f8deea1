#pragma once

#include <cstdint>
#include <functional>
#include <vector>

// Delays of the local outside services, counted on the app's real (unscaled) clock, so a
// simulated SDK never sleeps and a headless run stays deterministic. Main thread only; ticked
// once a frame by a ServiceTicker.
class ServiceScheduler {
  public:
    using Clock = std::function<double()>;
    // Without a clock the engine's unscaled time is used.
    explicit ServiceScheduler(Clock clock = {});

    // Runs `action` on the first tick at least `seconds` later (0: the next tick). Returns an
    // id for Cancel.
    uint64_t After(double seconds, std::function<void()> action);
    void Cancel(uint64_t id);
    // Runs the due actions in order of due time, then of scheduling. Actions scheduled while
    // ticking wait for the next tick.
    void Tick();
    size_t Pending() const { return entries_.size(); }
    double Now() const;

  private:
    struct Entry {
        uint64_t id;
        double due;
        std::function<void()> action;
    };
    Clock clock_;
    std::vector<Entry> entries_;
    uint64_t lastId_ = 0;
};
