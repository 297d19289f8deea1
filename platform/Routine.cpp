/*
 * Runs coroutines across frames. Start takes over the coroutine frame, ties it to a shared
 * RoutineState and runs it up to its first wait; after that, Tick resumes the innermost frame (the
 * leaf) of a record once its wait is over. Awaiting a nested routine moves the leaf down to it,
 * and its normal end moves the leaf back to the parent. Stopping and failing only set flags: Tick
 * drops such records after its loop, and the coroutine frames go with the last reference to their
 * record.
 */
#include "platform/Routine.h"

#include <exception>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Time.h"

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = o.h_;
        o.h_ = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (h_) h_.destroy();
}

std::coroutine_handle<> Routine::await_suspend(
    std::coroutine_handle<RoutinePromise> parent) noexcept {
    auto& child = h_.promise();
    child.parent = parent;
    child.state = parent.promise().state;
    if (child.state) child.state->leaf = h_;
    return h_;  // run the nested routine now, up to its first wait
}

std::coroutine_handle<> RoutinePromise::FinalAwaiter::await_suspend(
    std::coroutine_handle<RoutinePromise> h) noexcept {
    auto& p = h.promise();
    // After an exception the parent is not resumed: the exception is not passed on to it, so it
    // would carry on as if the nested routine had finished. The no-op handle gives control back to
    // ResumeLeaf.
    if (p.parent && p.state && !p.state->failed) {
        p.state->leaf = p.parent;
        return p.parent;
    }
    return std::noop_coroutine();
}

void RoutinePromise::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("[Exception]") + e.what());
    } catch (...) {
        Log::Error("[Exception]unknown error in a routine");
    }
    if (state) state->failed = true;
}

RoutineState::~RoutineState() {
    // Destroying the top frame destroys the nested routines it holds.
    if (top) top.destroy();
}

void WaitAwaiter::await_suspend(std::coroutine_handle<RoutinePromise> h) noexcept {
    auto& p = h.promise();
    p.wait = kind;
    p.waitFrame = Time::frameCount64();
    p.predicate = std::move(predicate);
    if (kind == RoutineWait::GameTime) p.waitEnd = Time::timeAsDouble() + seconds;
    if (kind == RoutineWait::RealTime) p.waitEnd = Time::unscaledTimeAsDouble() + seconds;
}

WaitAwaiter Wait(float seconds) {
    return {RoutineWait::GameTime, seconds, {}};
}
WaitAwaiter WaitRealtime(float seconds) {
    return {RoutineWait::RealTime, seconds, {}};
}
WaitAwaiter NextFrame() {
    return {RoutineWait::Frame, 0, {}};
}
WaitAwaiter Until(std::function<bool()> predicate) {
    return {RoutineWait::Until, 0, std::move(predicate)};
}

RoutineScheduler::~RoutineScheduler() {
    Clear();
}

void RoutineScheduler::Clear() {
    for (auto& r : routines_) r->stopped = true;
    // Destroy outside of any resume: nothing is running when the scheduler is cleared.
    std::vector<std::shared_ptr<RoutineState>> old;
    // The records die with `old`, when routines_ is already empty, so a destructor run by a
    // coroutine frame cannot meet a half-cleared list through this scheduler.
    old.swap(routines_);
}

std::shared_ptr<RoutineState> RoutineScheduler::Start(Component* owner, Routine routine) {
    auto h = routine.Release();
    if (!h) return nullptr;
    auto s = std::make_shared<RoutineState>();
    s->top = h;
    s->leaf = h;
    s->owner = owner;
    s->ownerAlive = owner->weak_from_this();
    // Must come before the first resume: a nested routine awaited in the first step copies this
    // pointer from its parent's promise.
    h.promise().state = s.get();
    routines_.push_back(s);
    ResumeLeaf(*s);
    return s;
}

// Waits are measured against the clocks with a little slack, because frame times are
// sums of 1/60 s that do not land exactly on authored decimal delays.
bool RoutineScheduler::Ready(const RoutinePromise& p) {
    constexpr double kSlack = 1e-6;
    // A wait begun in frame 10 is first examined in frame 11, so even Wait(0) takes a frame, and a
    // predicate is not called in the frame that set it.
    if (Time::frameCount64() <= p.waitFrame) return false;
    switch (p.wait) {
        case RoutineWait::None:
        case RoutineWait::Frame:
            return true;
        case RoutineWait::GameTime:
            return Time::timeAsDouble() + kSlack >= p.waitEnd;
        case RoutineWait::RealTime:
            return Time::unscaledTimeAsDouble() + kSlack >= p.waitEnd;
        case RoutineWait::Until:
            return !p.predicate || p.predicate();
    }
    return true;
}

void RoutineScheduler::ResumeLeaf(RoutineState& s) {
    auto leaf = s.leaf;
    leaf.promise().wait = RoutineWait::None;
    leaf.promise().predicate = nullptr;
    s.running = true;
    leaf.resume();
    s.running = false;
}

static bool OwnerUsable(const RoutineState& s) {
    // The expiry test comes first because `owner` is a raw pointer, which may dangle once the weak
    // pointer has expired.
    if (s.ownerAlive.expired() || s.owner->IsDestroyRequested()) return false;
    auto* go = s.owner->gameObject();
    return go && go->activeInHierarchy();
}

bool RoutineHandle::IsRunning() const {
    auto s = state_.lock();
    return s && !s->stopped && !s->failed && s->top && !s->top.done() && OwnerUsable(*s);
}

void RoutineHandle::Stop() const {
    // Only a mark, so a routine can stop itself: its frame is not destroyed under it, and it runs
    // on to its next wait.
    if (auto s = state_.lock()) s->stopped = true;
}

void RoutineScheduler::Tick() {
    // Routines started during this tick are appended; they already ran their first step and
    // wait at least one frame, so visiting them again now is harmless.
    for (size_t i = 0; i < routines_.size(); ++i) {
        // A copy, not a reference: the resumed routine may start others, and that push_back can
        // move the vector's storage.
        auto s = routines_[i];
        if (s->stopped || s->failed || s->top.done()) continue;
        if (!OwnerUsable(*s)) {
            s->stopped = true;
            continue;
        }
        auto& p = s->leaf.promise();
        if (!Ready(p)) continue;
        ResumeLeaf(*s);
    }
    std::erase_if(routines_, [](const std::shared_ptr<RoutineState>& s) {
        return s->stopped || s->failed || s->top.done();
    });
}

void RoutineScheduler::StopAllOf(const Component* owner) {
    for (auto& s : routines_)
        if (s->owner == owner) s->stopped = true;
}

void RoutineScheduler::Stop(const std::shared_ptr<RoutineState>& s) {
    if (s) s->stopped = true;
}
