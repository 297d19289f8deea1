#pragma once

#include <functional>
#include <memory>

#include "platform/tween/Tween.h"

class SequenceCore;

// Tweens and callbacks placed on one timeline and played as one tween:
//   Sequence::Create().Append(a).Append(b).OnComplete(done);
// Appended tweens belong to the sequence from then on and no longer run by themselves.
// Killing by target takes the whole sequence when its own target or any child's matches.
// Loops replay the timeline from the start (Yoyo plays like Restart for a sequence).
class Sequence : public Tween {
  public:
    Sequence() = default;
    static Sequence Create();

    // After everything placed so far.
    Sequence& Append(const Tween& t);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> fn);
    // Together with the last placed tween (same start).
    Sequence& Join(const Tween& t);
    // At `at` seconds from the sequence's start.
    Sequence& Insert(float at, const Tween& t);
    Sequence& InsertCallback(float at, std::function<void()> fn);

    // The chainable settings, returning the sequence.
    Sequence& SetDelay(float seconds);
    Sequence& SetLoops(int loops, LoopType type = LoopType::Restart);
    Sequence& SetUpdate(bool ignoreTimeScale);
    Sequence& OnComplete(std::function<void()> fn);
    Sequence& OnUpdate(std::function<void()> fn);
    Sequence& SetTarget(Ref<Object> target);
    Sequence& SetTarget(const Object* target);

    // Length of one loop of the timeline, without the delay.
    float Duration() const;

  private:
    SequenceCore* seq() const;
    // The child's core, taken out of the manager; null when it cannot be placed.
    std::shared_ptr<TweenCore> Adopt(const Tween& t) const;
};
