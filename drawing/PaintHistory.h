#pragma once

#include <vector>

#include "drawing/PaintStroke.h"

// What was done on one page, with undo and redo. Clearing the page is a step of its own, so
// it can be undone too.
class PaintHistory {
  public:
    // A new step; the steps undone before it cannot be redone any more.
    void Add(PaintStroke stroke);
    // Adds a clearing step unless the page is blank already; true when one was added.
    bool AddClear();
    bool Undo();
    bool Redo();

    bool CanUndo() const { return !done_.empty(); }
    bool CanRedo() const { return !undone_.empty(); }
    // Nothing is painted: no steps, or the last clearing came after every stroke.
    bool IsBlank() const;
    // The steps that make the page as it is now, oldest first (from the last clearing on).
    std::vector<const PaintStroke*> Visible() const;
    const std::vector<PaintStroke>& Done() const { return done_; }

  private:
    std::vector<PaintStroke> done_;
    std::vector<PaintStroke> undone_;
};
