/*
 * Builds a timeline through chained calls on a handle whose copies share one core. A tween passes
 * through Adopt, which decides whether it may join, and then SequenceCore::Insert, which marks it
 * nested and sorts it in by start time. A refused tween is skipped without any signal and the
 * chain goes on. Children have to be placed before the sequence is itself nested.
 */
#include "platform/tween/Sequence.h"

#include "platform/tween/SequenceCore.h"
#include "platform/tween/TweenManager.h"

Sequence Sequence::Create() {
    auto core = std::make_shared<SequenceCore>();
    Sequence s;
    s.core_ = core;
    if (auto* m = TweenManager::Current())
        m->Add(core);
    else
        core->killed = true;  // nothing would ever drive it
    return s;
}

SequenceCore* Sequence::seq() const {
    // Here only Create fills core_, with a SequenceCore, so the downcast holds; a default-made
    // handle gives null.
    return static_cast<SequenceCore*>(core_.get());
}

std::shared_ptr<TweenCore> Sequence::Adopt(const Tween& t) const {
    const auto& child = t.core();
    // Once in a sequence always in it, and a nested sequence is closed (which also rules out
    // cycles); a running or finished tween cannot be placed.
    if (!core_ || core_->nested || !child || child == core_ || child->nested || !child->IsActive())
        return nullptr;
    // The elapsed time leaves out the delay, so a tween still waiting can be placed.
    if (child->elapsed() > 0) return nullptr;
    return child;
}

Sequence& Sequence::Append(const Tween& t) {
    if (auto child = Adopt(t)) seq()->Insert(seq()->end(), std::move(child));
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (core_ && !core_->nested && seconds > 0) seq()->AppendInterval(seconds);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    // The callback counts as the last placed item: after a 1 s tween and a callback, Join starts
    // at 1, not 0.
    return core_ ? InsertCallback(static_cast<float>(seq()->end()), std::move(fn)) : *this;
}

Sequence& Sequence::Join(const Tween& t) {
    if (auto child = Adopt(t)) seq()->Insert(seq()->lastStart(), std::move(child));
    return *this;
}

Sequence& Sequence::Insert(float at, const Tween& t) {
    if (auto child = Adopt(t)) seq()->Insert(at, std::move(child));
    return *this;
}

Sequence& Sequence::InsertCallback(float at, std::function<void()> fn) {
    if (!core_ || core_->nested) return *this;
    // A callback is a bare core with only finish set, so it is ordered like a tween; an empty fn
    // still takes its place.
    auto call = std::make_shared<TweenCore>();
    call->finish = std::move(fn);
    seq()->Insert(at, std::move(call));
    return *this;
}

// Tween's setters return Tween&, so they are wrapped to let Append follow in a chain.
Sequence& Sequence::SetDelay(float seconds) {
    Tween::SetDelay(seconds);
    return *this;
}

Sequence& Sequence::SetLoops(int loops, LoopType type) {
    Tween::SetLoops(loops, type);
    return *this;
}

Sequence& Sequence::SetUpdate(bool ignoreTimeScale) {
    Tween::SetUpdate(ignoreTimeScale);
    return *this;
}

Sequence& Sequence::OnComplete(std::function<void()> fn) {
    Tween::OnComplete(std::move(fn));
    return *this;
}

Sequence& Sequence::OnUpdate(std::function<void()> fn) {
    Tween::OnUpdate(std::move(fn));
    return *this;
}

Sequence& Sequence::SetTarget(Ref<Object> target) {
    Tween::SetTarget(std::move(target));
    return *this;
}

Sequence& Sequence::SetTarget(const Object* target) {
    Tween::SetTarget(target);
    return *this;
}

float Sequence::Duration() const {
    return core_ ? core_->duration : 0.f;
}
