#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>

class Component;
struct RoutinePromise;
struct RoutineState;

// Delays: which form to use, and what ends each one.
//  - A routine (Component::StartCoroutine, below): waits of several steps, repeats and waits
//    on a condition that belong to a component, and a single step that must not happen once
//    that component is gone or hidden, or that is cancelled through its RoutineHandle. It ends
//    when its owner is destroyed or the owner's object (or a parent) is deactivated, when it is
//    stopped, and never resumes after. Disabling only the component does not end it.
//    `Wait` follows game time (scaled; stands still at scale 0); `WaitRealtime` does not.
//  - A delayed call (Tween::DelayedCall): one step later that must run even if its owner is
//    hidden meanwhile (the action checks the state it finds). Real time by default, for steps
//    that must run while game time is scaled or paused (reveals, hand-overs, countdowns);
//    `ignoreTimeScale = false` for steps that follow game time (retries). Always
//    `.SetTarget(owner)`: it then dies silently with that object's destruction and is killed
//    by Tween::Kill(owner); without a target nothing ends it but its own run, not even a scene
//    load.
//  - A tween delay (Tween::SetDelay): the pause before an animation starts; part of the tween,
//    it dies with it (its target destroyed, Kill, Kill(target)).
//  A value that moves every frame over a time (a fill that runs down) is no delay: it is read
//  from Time in Update. Nothing else counts time down by hand.
//
// A timed routine: a C++20 coroutine run by the frame loop on a component. Inside it,
// `co_await Wait(s)`, `WaitRealtime(s)`, `NextFrame()`, `Until(pred)` or another Routine.
// Every wait lasts at least one frame. A routine ends with its owner (destroyed, or its object
// deactivated) or when stopped; a stopped routine is never resumed.
class [[nodiscard]] Routine {
  public:
    using promise_type = RoutinePromise;
    using Handle = std::coroutine_handle<RoutinePromise>;

    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // Awaiting a routine runs it nested: the caller continues when it finishes.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<RoutinePromise> parent) noexcept;
    void await_resume() const noexcept {}

    Handle Release() {
        auto h = h_;
        h_ = nullptr;
        return h;
    }

  private:
    Handle h_;
};

enum class RoutineWait { None, Frame, GameTime, RealTime, Until };

struct RoutinePromise {
    RoutineWait wait = RoutineWait::None;
    double waitEnd = 0;      // game or real time at which the wait is over
    uint64_t waitFrame = 0;  // frame in which the wait began
    std::function<bool()> predicate;
    std::coroutine_handle<RoutinePromise> parent;
    RoutineState* state = nullptr;

    Routine get_return_object() {
        return Routine(std::coroutine_handle<RoutinePromise>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(std::coroutine_handle<RoutinePromise> h) noexcept;
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
};

// Shared record of one started routine (the top of a possible chain of nested ones).
struct RoutineState {
    std::coroutine_handle<RoutinePromise> top;
    std::coroutine_handle<RoutinePromise> leaf;
    Component* owner = nullptr;  // checked against `ownerAlive` before every use
    std::weak_ptr<void> ownerAlive;
    bool stopped = false;
    bool failed = false;
    bool running = false;
    ~RoutineState();
};

// What StartCoroutine hands back: a weak view of one started routine (copies share it).
// A default handle, or one whose start was refused, reads not running.
class RoutineHandle {
  public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineState> state) : state_(std::move(state)) {}

    // Started and not yet over: not finished, stopped or failed, and its owner neither
    // destroyed nor on an inactive object.
    bool IsRunning() const;
    // Ends the routine where it waits; it is never resumed. Nothing on a handle that is over.
    void Stop() const;
    // Forgets the routine without stopping it.
    void Reset() { state_.reset(); }

  private:
    std::weak_ptr<RoutineState> state_;
};

struct WaitAwaiter {
    RoutineWait kind;
    double seconds;
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<RoutinePromise> h) noexcept;
    void await_resume() const noexcept {}
};

// Waits `seconds` of game time (scaled).
WaitAwaiter Wait(float seconds);
// Waits `seconds` of real time, unaffected by the time scale.
WaitAwaiter WaitRealtime(float seconds);
WaitAwaiter NextFrame();
// Checks once a frame until the predicate holds.
// g++ 12 destroys a temporary of a co_await expression twice: give `co_await Until(...)` a
// lambda that captures only pointers or plain values (no shared_ptr, string or Ref), or build
// the std::function in a named local first.
WaitAwaiter Until(std::function<bool()> predicate);

// Runs the routines of the frame loop, in the order they were started.
class RoutineScheduler {
  public:
    ~RoutineScheduler();
    std::shared_ptr<RoutineState> Start(Component* owner, Routine routine);
    void Tick();
    void StopAllOf(const Component* owner);
    void Stop(const std::shared_ptr<RoutineState>& s);
    size_t Count() const { return routines_.size(); }
    void Clear();

  private:
    static bool Ready(const RoutinePromise& p);
    static void ResumeLeaf(RoutineState& s);
    std::vector<std::shared_ptr<RoutineState>> routines_;
};
