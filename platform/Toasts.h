#pragma once

#include <optional>
#include <string>

// Short messages over the app, shown for as long as an Android short toast (2 s of real
// time). A new one replaces the one showing. The desktop renderer draws the current one.
class Toasts {
  public:
    static constexpr double kShortSeconds = 2.0;

    // Logs "Toast: <text>" at info level.
    void Show(const std::string& text);
    std::optional<std::string> Current() const;
    // Seconds the current toast has been showing (0 when none).
    double Age() const;

  private:
    std::string text_;
    double shownAt_ = 0;  // real time
    bool any_ = false;
};
