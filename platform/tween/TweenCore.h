#pragma once

#include <functional>

#include "platform/Object.h"
#include "platform/Ref.h"
#include "platform/tween/Ease.h"

enum class LoopType { Restart, Yoyo };

// The shared state behind a Tween handle: timing, loops, callbacks and what it targets.
// A plain tween drives its value through `begin` (capture start values) and `apply` (eased
// progress); a sequence overrides the rendering hooks to drive its children instead.
// Owned by the TweenManager while it runs at the top level, or by its sequence when nested.
class TweenCore {
  public:
    // Time within this much of an end counts as the end, so float frame steps that add up to
    // a duration finish on that frame instead of one later.
    static constexpr double kEpsilon = 1e-5;

    virtual ~TweenCore() = default;

    // Settings.
    Ease ease = Ease::OutQuad;
    float delay = 0;
    float duration = 0;
    int loops = 1;  // -1: endless
    LoopType loopType = LoopType::Restart;
    bool ignoreTimeScale = false;
    float stepRate = 0;  // > 0: the value moves this many times a second (ends stay exact)
    std::function<void()> onComplete;
    std::function<void()> onUpdate;
    std::function<void()> begin;       // captures start values; runs once
    std::function<void(float)> apply;  // eased progress, 0 at start, 1 at the end
    std::function<void()> finish;      // a delayed call's action, before onComplete

    // What Kill(target) matches; SetTarget changes it.
    void SetTarget(Ref<Object> t);
    void SetTarget(const Object* raw);
    // An object whose destruction ends the tween silently (the widget a setter writes to).
    void SetGuard(const Object* raw);

    bool killed = false;
    bool completed = false;
    bool paused = false;
    bool nested = false;  // owned by a sequence: ticks only through it

    bool IsActive() const { return !killed && !completed; }
    double elapsed() const { return elapsed_; }

    // Whether Kill(target) should take this tween (a sequence also asks its children).
    virtual bool Targets(const Object* target) const;
    // True once a target or guard object is gone (a sequence also asks its children).
    virtual bool TargetsGone() const;

    // Moves time forward by dt. Returns the part of dt left over once the tween completed in
    // this call (0 or more), or -1 while it is still running (or was killed meanwhile).
    double Advance(double dt);
    // Jumps to the end value, then OnComplete. Endless tweens finish their current loop.
    void Complete();
    // Back to before the delay, keeping captured start values (sequence loops replay it).
    virtual void Rewind();
    // Time it occupies inside a sequence: delay plus every loop (an endless one counts once).
    double Span() const;
    // Drops callbacks and children so that handles captured in them cannot keep it alive.
    virtual void Release();

  protected:
    virtual void OnBegin();
    // Shows the state at `loopTime` (0..duration) of loop number `loopIndex`.
    virtual void Render(double loopTime, int loopIndex);
    // Shows the end of loop `loopIndex`, finishing whatever is still running in it.
    virtual void RenderEnd(int loopIndex) { Render(duration, loopIndex); }
    virtual void OnLoopRestart() {}

  private:
    int TotalLoops() const { return loops == 0 ? 1 : loops; }
    // Where within a loop the value is shown: the last step reached when stepped.
    double Shown(double loopTime) const;

    Ref<Object> target_;
    const Object* targetKey_ = nullptr;
    bool targetTracked_ = false;  // target_ says whether it still lives
    Ref<Object> guard_;
    bool hasGuard_ = false;

    bool captured_ = false;  // start values taken
    bool running_ = false;   // past the delay in the current play
    double delayElapsed_ = 0;
    double loopTime_ = 0;
    int loopIndex_ = 0;
    double elapsed_ = 0;
};
