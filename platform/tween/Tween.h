#pragma once

#include <functional>
#include <memory>

#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Ref.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenCore.h"

// A handle to a running tween (copies share it). Factories start the tween on the current
// engine's TweenManager; it first moves in that frame's tween phase. Settings chain:
//   Tween::To(ref, get, set, 1.f, 0.5f).SetEase(Ease::Linear).SetDelay(1).OnComplete(fn);
// Once appended to a Sequence, a tween is driven by it: Kill, Pause and Play on the nested
// handle do nothing (control the sequence instead); set delay and loops before appending.
class Tween {
  public:
    Tween() = default;
    explicit Tween(std::shared_ptr<TweenCore> core) : core_(std::move(core)) {}

    // Animates a float from getter() (read when the tween starts, after its delay) to `end`.
    // The tween dies silently with `target` once that object is destroyed.
    static Tween To(Ref<Object> target, std::function<float()> getter,
                    std::function<void(float)> setter, float end, float duration);
    static Tween To(Ref<Object> target, std::function<Vector2()> getter,
                    std::function<void(Vector2)> setter, Vector2 end, float duration);
    // Runs `fn` after `delay` seconds. Real (unscaled) time by default, as the delayed calls
    // of the app are; pass false to follow the time scale. No target unless SetTarget: give it
    // its owner, so that it dies with it. Which delay to use when: platform/Routine.h.
    static Tween DelayedCall(float delay, std::function<void()> fn, bool ignoreTimeScale = true);
    // Kills every tween (and every sequence holding one) targeting `target`; returns how many
    // top-level tweens were killed. With complete, each first jumps to its end and completes.
    static int Kill(const Object* target, bool complete = false);
    template <class T>
    static int Kill(const Ref<T>& target, bool complete = false) {
        return Kill(static_cast<const Object*>(target.get()), complete);
    }

    Tween& SetEase(Ease e);
    // The pause before the tween starts; it dies with the tween (rule: platform/Routine.h).
    Tween& SetDelay(float seconds);
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // True: runs in real time, unaffected by the time scale.
    Tween& SetUpdate(bool ignoreTimeScale);
    // The value moves this many times a second and holds between (0, the default: every
    // frame). An endless idle effect at half the frame rate leaves every other frame of a
    // still screen with nothing to draw.
    Tween& SetStepRate(float stepsPerSecond);
    // Runs once, after the final value is applied; never for endless loops or a plain kill.
    Tween& OnComplete(std::function<void()> fn);
    // Runs after every step that moved the value (not during the delay).
    Tween& OnUpdate(std::function<void()> fn);
    Tween& SetTarget(Ref<Object> target);
    Tween& SetTarget(const Object* target);

    void Kill(bool complete = false);
    void Pause();
    void Play();
    bool IsActive() const;
    bool IsPlaying() const;
    // Seconds played, excluding the delay, over every loop.
    float Elapsed() const;

    explicit operator bool() const { return core_ != nullptr; }
    const std::shared_ptr<TweenCore>& core() const { return core_; }

  protected:
    std::shared_ptr<TweenCore> core_;
};
