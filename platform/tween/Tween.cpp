/*
 * Creates tween cores, hands them to the current TweenManager and exposes them through a handle. A
 * factory fills the core's closures: begin reads the start value, apply writes the eased value and
 * finish does a delayed call's work. The settings write straight into the shared core, so they
 * show in every copy of the handle, and on an empty handle they do nothing. Once a core is nested,
 * Kill, Pause and Play leave it alone.
 */
#include "platform/tween/Tween.h"

#include "platform/tween/TweenManager.h"

namespace {

Tween Start(std::shared_ptr<TweenCore> core) {
    if (auto* m = TweenManager::Current())
        m->Add(core);
    else
        core->killed = true;  // nothing would ever drive it
    return Tween(std::move(core));
}

}  // namespace

Tween Tween::To(Ref<Object> target, std::function<float()> getter,
                std::function<void(float)> setter, float end, float duration) {
    auto core = std::make_shared<TweenCore>();
    core->duration = duration;
    core->SetTarget(target);
    // The guard stays on this object even if SetTarget later names another one for killing.
    core->SetGuard(target.get());
    // Shared by both closures: begin stores the value that apply reads, and without a getter it
    // stays 0.
    auto start = std::make_shared<float>(0.f);
    core->begin = [getter = std::move(getter), start] {
        if (getter) *start = getter();
    };
    core->apply = [setter = std::move(setter), start, end](float e) {
        if (!setter) return;
        // The ends bypass Lerp, so its rounding cannot keep the value from landing on end.
        setter(e == 1.f ? end : e == 0.f ? *start : Mathf::Lerp(*start, end, e));
    };
    return Start(std::move(core));
}

Tween Tween::To(Ref<Object> target, std::function<Vector2()> getter,
                std::function<void(Vector2)> setter, Vector2 end, float duration) {
    auto core = std::make_shared<TweenCore>();
    core->duration = duration;
    core->SetTarget(target);
    core->SetGuard(target.get());
    auto start = std::make_shared<Vector2>();
    core->begin = [getter = std::move(getter), start] {
        if (getter) *start = getter();
    };
    core->apply = [setter = std::move(setter), start, end](float e) {
        if (!setter) return;
        setter(e == 1.f ? end : e == 0.f ? *start : Vector2::Lerp(*start, end, e));
    };
    return Start(std::move(core));
}

Tween Tween::DelayedCall(float delay, std::function<void()> fn, bool ignoreTimeScale) {
    auto core = std::make_shared<TweenCore>();
    core->delay = delay;
    core->ignoreTimeScale = ignoreTimeScale;
    // Uses finish, not onComplete, so the caller can still set OnComplete; finish runs first.
    core->finish = std::move(fn);
    return Start(std::move(core));
}

int Tween::Kill(const Object* target, bool complete) {
    auto* m = TweenManager::Current();
    return m ? m->Kill(target, complete) : 0;
}

Tween& Tween::SetEase(Ease e) {
    if (core_) core_->ease = e;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (core_) core_->delay = seconds < 0 ? 0 : seconds;
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (core_) {
        // Any negative count becomes -1, which plays endlessly.
        core_->loops = loops < 0 ? -1 : loops;
        core_->loopType = type;
    }
    return *this;
}

Tween& Tween::SetStepRate(float stepsPerSecond) {
    if (core_) core_->stepRate = stepsPerSecond > 0 ? stepsPerSecond : 0;
    return *this;
}

Tween& Tween::SetUpdate(bool ignoreTimeScale) {
    if (core_) core_->ignoreTimeScale = ignoreTimeScale;
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn) {
    if (core_) core_->onComplete = std::move(fn);
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> fn) {
    if (core_) core_->onUpdate = std::move(fn);
    return *this;
}

Tween& Tween::SetTarget(Ref<Object> target) {
    if (core_) core_->SetTarget(std::move(target));
    return *this;
}

Tween& Tween::SetTarget(const Object* target) {
    // Lifetime is tracked only if a shared_ptr owns the object; otherwise the address alone is
    // matched.
    if (core_) core_->SetTarget(target);
    return *this;
}

void Tween::Kill(bool complete) {
    if (!core_ || core_->nested || !core_->IsActive()) return;
    if (complete)
        core_->Complete();
    else
        core_->killed = true;
}

void Tween::Pause() {
    // Advance does not look at this flag, so whoever calls it has to hold the tween back.
    if (core_ && !core_->nested) core_->paused = true;
}

void Tween::Play() {
    if (core_ && !core_->nested) core_->paused = false;
}

bool Tween::IsActive() const {
    return core_ && core_->IsActive();
}

bool Tween::IsPlaying() const {
    // Also true while the delay runs.
    return IsActive() && !core_->paused;
}

float Tween::Elapsed() const {
    return core_ ? static_cast<float>(core_->elapsed()) : 0.f;
}
