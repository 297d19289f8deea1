/*
 * Advances one tween through its delay, loops and end, and fires its closures on the way. Advance
 * is the stepwise path and Complete the jump to the end; both start the tween through OnBegin and
 * close with completed, finish and onComplete, in that order. A closure may kill the tween, so
 * IsActive is asked again after a value is written.
 */
#include "platform/tween/TweenCore.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// A handle that tracks the object's lifetime when it is owned by a shared_ptr.
Ref<Object> TrackingRef(const Object* raw) {
    if (!raw) return {};
    // Here lock gives null for an object that no shared_ptr owns, which leaves the target or guard
    // untracked.
    return Ref<Object>(const_cast<Object*>(raw)->weak_from_this().lock());
}

}  // namespace

void TweenCore::SetTarget(Ref<Object> t) {
    targetKey_ = t.get();
    target_ = std::move(t);
    targetTracked_ = targetKey_ != nullptr;
}

void TweenCore::SetTarget(const Object* raw) {
    targetKey_ = raw;
    target_ = TrackingRef(raw);
    targetTracked_ = static_cast<bool>(target_);
}

void TweenCore::SetGuard(const Object* raw) {
    guard_ = TrackingRef(raw);
    hasGuard_ = static_cast<bool>(guard_);
}

bool TweenCore::Targets(const Object* target) const {
    if (!target || targetKey_ != target) return false;
    // A stale key may name a new object at the same address; only a live target matches.
    return !targetTracked_ || target_.get() == target;
}

bool TweenCore::TargetsGone() const {
    return (targetTracked_ && !target_) || (hasGuard_ && !guard_);
}

double TweenCore::Span() const {
    // Endless counts as one loop; a 0.5 s delay and three loops of 1 s give 3.5.
    int n = TotalLoops() < 0 ? 1 : TotalLoops();
    return static_cast<double>(delay) + static_cast<double>(duration) * n;
}

void TweenCore::OnBegin() {
    // Survives Rewind, so the start value is read once and not again on a replay.
    if (captured_) return;
    captured_ = true;
    if (begin) begin();
}

void TweenCore::Render(double loopTime, int loopIndex) {
    if (!apply) return;
    double p = duration > 0 ? loopTime / duration : 1.0;
    if (p > 1) p = 1;
    // Odd yoyo loops run backwards: 0.25 of the way into loop 1 is eased at 0.75.
    bool forward = loopType == LoopType::Restart || loopIndex % 2 == 0;
    apply(Evaluate(ease, static_cast<float>(forward ? p : 1 - p)));
}

double TweenCore::Shown(double loopTime) const {
    if (stepRate <= 0) return loopTime;
    // At 10 steps a second, 0.37 shows as 0.3.
    const double rate = stepRate;
    // Frame steps that add up to a step count as reaching it.
    return std::floor(loopTime * rate + kEpsilon) / rate;
}

// Returns the time left over once the tween completes, or -1 if this step did not complete it; an
// inactive tween hands dt back.
double TweenCore::Advance(double dt) {
    if (!IsActive()) return dt;
    if (dt < 0) dt = 0;
    if (!running_) {
        double left = delay - delayElapsed_;
        if (dt + kEpsilon < left) {
            delayElapsed_ += dt;
            return -1;
        }
        dt = std::max(0.0, dt - left);
        delayElapsed_ = delay;
        running_ = true;
        loopTime_ = 0;
        loopIndex_ = 0;
        OnBegin();
    }
    const double d = std::max(0.f, duration);
    const int total = TotalLoops();
    for (;;) {
        if (loopTime_ + dt + kEpsilon < d) {
            loopTime_ += dt;
            elapsed_ += dt;
            Render(Shown(loopTime_), loopIndex_);
            if (!IsActive()) return -1;
            if (onUpdate) onUpdate();
            return -1;
        }
        // Time past a loop's end feeds the next: at 0.9 of 1 s, a step of 0.3 uses 0.1 and carries
        // 0.2 over.
        double used = std::max(0.0, d - loopTime_);
        dt = std::max(0.0, dt - used);
        elapsed_ += used;
        loopTime_ = d;
        RenderEnd(loopIndex_);
        if (!IsActive()) return -1;
        ++loopIndex_;
        if (total >= 0 && loopIndex_ >= total) break;
        loopTime_ = 0;
        OnLoopRestart();
        // A zero-length endless loop would never use up dt: one loop per call.
        if (d <= 0) {
            if (onUpdate) onUpdate();
            return -1;
        }
    }
    // Set before the callbacks, so they see a finished tween.
    completed = true;
    if (onUpdate) onUpdate();
    if (finish) finish();
    if (onComplete) onComplete();
    return dt;
}

void TweenCore::Complete() {
    if (!IsActive()) return;
    if (TargetsGone()) {  // its setters would write to a destroyed object
        killed = true;
        return;
    }
    if (!running_) {
        delayElapsed_ = delay;
        running_ = true;
        loopTime_ = 0;
        loopIndex_ = 0;
        OnBegin();
    }
    int total = TotalLoops();
    // An endless tween ends in its current loop, a finite one in its last, so a yoyo of 2 loops
    // finishes on its way back.
    int last = total < 0 ? loopIndex_ : total - 1;
    elapsed_ += std::max(0.0, static_cast<double>(duration) - loopTime_);
    loopTime_ = duration;
    RenderEnd(last);
    if (!IsActive()) return;
    completed = true;
    if (finish) finish();
    if (onComplete) onComplete();
}

void TweenCore::Rewind() {
    completed = false;
    running_ = false;
    delayElapsed_ = 0;
    loopTime_ = 0;
    loopIndex_ = 0;
    elapsed_ = 0;
}

void TweenCore::Release() {
    // Dropping the closures breaks reference cycles, such as onComplete holding a handle to this
    // tween. This must not run inside one of them, as it would destroy the closure being executed.
    onComplete = nullptr;
    onUpdate = nullptr;
    begin = nullptr;
    apply = nullptr;
    finish = nullptr;
}
