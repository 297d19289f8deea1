/*
 * Two stacks hold the steps: undo moves the newest from done_ to undone_, redo moves it back, and
 * a new step empties undone_.
 */
#include "drawing/PaintHistory.h"

void PaintHistory::Add(PaintStroke stroke) {
    done_.push_back(std::move(stroke));
    undone_.clear();
}

bool PaintHistory::AddClear() {
    if (IsBlank()) return false;
    PaintStroke clear;
    clear.clear = true;
    Add(std::move(clear));
    return true;
}

bool PaintHistory::Undo() {
    if (done_.empty()) return false;
    undone_.push_back(std::move(done_.back()));
    done_.pop_back();
    return true;
}

bool PaintHistory::Redo() {
    if (undone_.empty()) return false;
    done_.push_back(std::move(undone_.back()));
    undone_.pop_back();
    return true;
}

bool PaintHistory::IsBlank() const {
    return done_.empty() || done_.back().clear;
}

std::vector<const PaintStroke*> PaintHistory::Visible() const {
    size_t from = 0;
    for (size_t i = done_.size(); i > 0; --i)
        if (done_[i - 1].clear) {
            // For line, clear, line the search stops at i = 2, just past the clearing, and only
            // the last line is returned.
            from = i;
            break;
        }
    std::vector<const PaintStroke*> out;
    // These point into done_, so they must be used before the next Add, Undo or Redo.
    for (size_t i = from; i < done_.size(); ++i) out.push_back(&done_[i]);
    return out;
}
