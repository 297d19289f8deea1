#pragma once

#include <cstddef>
#include <memory>
#include <vector>

class Object;
class TweenCore;

// Runs every top-level tween and sequence, once per frame in the engine's "tweens and delayed
// calls" phase, in creation order. Main thread only. A tween created during a Tick (say in an
// OnComplete) first moves on the next Tick; one created earlier in the frame moves in this one.
class TweenManager {
  public:
    TweenManager() = default;
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // The manager new tweens go to: the one made current with SetCurrent, else the current
    // engine's. Null when there is neither.
    static TweenManager* Current();
    // For tests and tools that drive a manager without an engine; null restores the engine's.
    static void SetCurrent(TweenManager* manager);

    // dt follows the time scale; unscaledDt is real time (for tweens with SetUpdate(true)).
    void Tick(float dt, float unscaledDt);
    // Kills every tween, and every sequence holding one, that targets `target`. Killed tweens
    // stay where they are and do not complete, unless `complete`: then each jumps to its end
    // and runs OnComplete. Returns how many top-level tweens were killed.
    int Kill(const Object* target, bool complete = false);
    void KillAll();
    // Running top-level tweens and sequences (nested ones count as part of their sequence).
    size_t Count() const;

    void Add(std::shared_ptr<TweenCore> core);

  private:
    void Compact();

    std::vector<std::shared_ptr<TweenCore>> active_;
    std::vector<std::shared_ptr<TweenCore>> pending_;  // added during a Tick
    bool ticking_ = false;
};
