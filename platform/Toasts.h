#pragma once

#include <deque>
#include <optional>
#include <string>

// Short messages over the app, each shown for as long as an Android short toast (2 s of real
// time). A toast that comes while another shows waits its turn and then shows for its own
// time, so two in one frame are both seen, one after the other. The desktop renderer draws
// the current one.
class Toasts {
  public:
    static constexpr double kShortSeconds = 2.0;

    // Logs "Toast: <text>" at info level.
    void Show(const std::string& text);
    std::optional<std::string> Current() const;
    // Seconds the current toast has been showing (0 when none).
    double Age() const;

  private:
    struct Entry {
        std::string text;
        double startsAt = 0;  // real time
    };
    // Drops the toasts whose time is over.
    void Expire(double now) const;
    mutable std::deque<Entry> queue_;
};
