/*
 * Plays children along one timeline, forwards only. Insert keeps items_ sorted by start and
 * extends the end; the base class turns frame time into loop time and calls the render and restart
 * hooks, which play or rewind the children. The steps are linked by played_, from which the time
 * due to each child is worked out.
 */
#include "platform/tween/SequenceCore.h"

#include <algorithm>

void SequenceCore::Insert(double at, std::shared_ptr<TweenCore> child) {
    if (!child || child.get() == this) return;
    at = std::max(0.0, at);
    child->nested = true;
    // A nested endless tween would never let the sequence end: it plays one loop.
    if (child->loops < 0) child->loops = 1;
    ExtendTo(at + child->Span());
    lastStart_ = at;
    auto pos = std::upper_bound(items_.begin(), items_.end(), at,
                                [](double t, const Item& item) { return t < item.at; });
    items_.insert(pos, Item{at, std::move(child)});
}

void SequenceCore::AppendInterval(double seconds) {
    // Taken before the end moves: with the end at 2, an interval of 1 makes Join start at 2 and
    // Append at 3.
    lastStart_ = end_;
    ExtendTo(end_ + seconds);
}

void SequenceCore::ExtendTo(double t) {
    end_ = std::max(end_, t);
    duration = static_cast<float>(end_);
}

bool SequenceCore::Targets(const Object* target) const {
    if (TweenCore::Targets(target)) return true;
    for (auto& item : items_)
        if (item.core->Targets(target)) return true;
    return false;
}

// One destroyed target counts for the whole sequence, even when that child has already finished.
bool SequenceCore::TargetsGone() const {
    if (TweenCore::TargetsGone()) return true;
    for (auto& item : items_)
        if (item.core->TargetsGone()) return true;
    return false;
}

void SequenceCore::Play(double to, bool toEnd) {
    // Children are looked up by index: a callback may append to this sequence meanwhile.
    for (size_t i = 0; i < items_.size(); ++i) {
        // A copy keeps the child alive if its own callback releases or regrows items_.
        auto child = items_[i].core;
        double at = items_[i].at;
        if (!child->IsActive()) continue;
        if (!toEnd && to + kEpsilon < at) break;  // sorted: the rest start later
        // Going from 0.9 to 1.1, a child placed at 1.0 gets 0.1.
        double from = std::max(played_, at);
        child->Advance(std::max(0.0, to - from));
        if (!IsActive()) return;
        // Rounding can leave a child just short of its end; Complete closes the gap.
        if (toEnd && child->IsActive()) child->Complete();
        if (!IsActive()) return;
    }
    played_ = to;
}

void SequenceCore::Render(double loopTime, int /*loopIndex*/) {
    Play(loopTime, false);
}

void SequenceCore::RenderEnd(int /*loopIndex*/) {
    Play(end_, true);
}

void SequenceCore::OnLoopRestart() {
    // Children keep the start values they captured, so a replay runs from the same numbers.
    for (auto& item : items_) item.core->Rewind();
    played_ = 0;
}

void SequenceCore::Rewind() {
    TweenCore::Rewind();
    OnLoopRestart();
}

void SequenceCore::Release() {
    TweenCore::Release();
    auto items = std::move(items_);
    items_.clear();
    for (auto& item : items) item.core->Release();
}
