#pragma once

#include <string>

// Which letters the child has traced in the drawing area, for the parents' corner. The shell
// cannot reach the drawing area, so the app hands the corner an implementation that reads the
// drawing area's stored progress (app/lib/scenes/ShellScenes.cpp); without one none is traced.
class TracedLetters {
  public:
    virtual ~TracedLetters() = default;
    // `letter` as the content names it ("A").
    virtual bool IsTraced(const std::string& letter) const = 0;
};
