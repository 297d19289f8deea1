/*
 * Pins down when coroutines run: how long each kind of wait lasts, how nested routines hand
 * control back, and what ends a routine early. Each test starts routines on a Host component,
 * steps the engine with Frames, and compares counters or frame numbers that the routines write
 * through pointers. The first stretch of a routine runs inside StartCoroutine, so the counts
 * include one step before any frame.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Time.h"
#include "unit/support/EngineFixture.h"

namespace {
class Host : public Component {};

class RoutineTest : public EngineFixture {
  public:
    Host* host = nullptr;
    std::vector<int> frames;  // frame numbers at which a routine reached its marks
    void SetUp() override {
        // The base SetUp comes first because creating objects needs its engine. The extra frame
        // lets the host settle before a test notes its starting frame.
        EngineFixture::SetUp();
        host = GameObject::Create("host")->AddComponent<Host>();
        Frames(1);
    }
    void Mark() { frames.push_back(Time::frameCount()); }
};
}  // namespace

TEST_F(RoutineTest, RunsToTheFirstWaitAtOnceAndEveryWaitLastsAtLeastAFrame) {
    int start = Time::frameCount();
    // The lambda captures nothing and takes its state as a parameter. Parameters are copied into
    // the coroutine's own frame, while captures would live in this temporary closure, which is
    // gone by the time the routine resumes.
    host->StartCoroutine([](RoutineTest* t) -> Routine {
        t->Mark();
        co_await NextFrame();
        t->Mark();
        // A condition that already holds, like the zero wait below, still costs one frame, hence
        // the marks at start + 2 and start + 3.
        co_await Until([] { return true; });
        t->Mark();
        co_await Wait(0);
        t->Mark();
    }(this));
    EXPECT_EQ(frames, (std::vector<int>{start}));
    Frames(3);
    EXPECT_EQ(frames, (std::vector<int>{start, start + 1, start + 2, start + 3}));
}

TEST_F(RoutineTest, GameTimeWaitsFollowTheTimeScaleAndRealTimeWaitsDoNot) {
    int start = Time::frameCount();
    bool game = false, real = false;
    host->StartCoroutine([](bool* done) -> Routine {
        co_await Wait(0.1f);
        *done = true;
    }(&game));
    host->StartCoroutine([](bool* done) -> Routine {
        co_await WaitRealtime(0.1f);
        *done = true;
    }(&real));
    Time::SetTimeScale(0);
    Frames(6);  // 0.1 s of real time at 60 frames a second
    EXPECT_TRUE(real);
    EXPECT_FALSE(game);
    EXPECT_EQ(Time::frameCount(), start + 6);
    Time::SetTimeScale(1);
    // No game time passed while the scale was 0, so the whole 0.1 s is still due: five frames give
    // about 0.083 s, and the sixth completes it.
    Frames(5);
    EXPECT_FALSE(game);
    Frames(1);
    EXPECT_TRUE(game);
}

TEST_F(RoutineTest, NestedRoutinesRunInlineAndTheCallerContinuesWhenTheyEnd) {
    std::vector<std::string> order;
    auto child = [](std::vector<std::string>* o) -> Routine {
        o->push_back("child start");
        co_await Wait(0.05f);
        o->push_back("child end");
    };
    host->StartCoroutine([](std::vector<std::string>* o, decltype(child) c) -> Routine {
        o->push_back("parent");
        co_await c(o);
        o->push_back("parent after");
    }(&order, child));
    EXPECT_EQ(order, (std::vector<std::string>{"parent", "child start"}));
    // Three frames at 60 a second make up the child's 0.05 s. The parent goes on in the same frame
    // in which the child ends, with no extra frame for the return.
    Frames(3);
    EXPECT_EQ(order,
              (std::vector<std::string>{"parent", "child start", "child end", "parent after"}));
}

TEST_F(RoutineTest, RoutinesEndWithTheirOwnerAndAreNeverResumedAfterStopping) {
    struct Case {
        const char* what;
        std::function<void(Host*)> end;
    };
    std::vector<Case> cases = {
        {"destroyed object", [](Host* h) { GameObject::Destroy(h->gameObject()); }},
        {"destroyed component", [](Host* h) { GameObject::Destroy(h); }},
        {"deactivated object", [](Host* h) { h->gameObject()->SetActive(false); }},
        {"stopped", [](Host* h) { h->StopAllCoroutines(); }},
    };
    for (auto& c : cases) {
        auto* h = GameObject::Create(c.what)->AddComponent<Host>();
        // Turns false once the host is destroyed, so it can be asked after c.end, when `h` may no
        // longer be used.
        Ref<Host> ref(h);
        int ticks = 0;
        h->StartCoroutine([](int* n) -> Routine {
            for (;;) {
                ++*n;
                co_await NextFrame();
            }
        }(&ticks));
        Frames(2);
        EXPECT_EQ(ticks, 3) << c.what;
        c.end(h);
        Frames(3);
        EXPECT_EQ(ticks, 3) << c.what;
        EXPECT_EQ(bool(ref), std::string(c.what) != "destroyed object" &&
                                 std::string(c.what) != "destroyed component")
            << c.what;
        if (ref && std::string(c.what) == "deactivated object") {
            ref->gameObject()->SetActive(true);  // reactivation does not bring it back
            Frames(2);
            EXPECT_EQ(ticks, 3) << c.what;
        }
    }
}

TEST_F(RoutineTest, ARoutineThatThrowsIsLoggedAndEndsWithoutHarmingOthers) {
    int other = 0;
    host->StartCoroutine([]() -> Routine {
        // Waiting first makes the exception surface in the frame loop and not inside
        // StartCoroutine.
        co_await NextFrame();
        throw std::runtime_error("boom");
    }());
    host->StartCoroutine([](int* n) -> Routine {
        for (;;) {
            ++*n;
            co_await NextFrame();
        }
    }(&other));
    Frames(3);
    EXPECT_TRUE(Logged("[Exception]boom"));
    // One step at the start and one in each of three frames: the other routine missed neither the
    // frame of the throw nor those after it.
    EXPECT_EQ(other, 4);
}

TEST_F(RoutineTest, AComponentDestroyedBeforeItsRoutineStartsRunsOnlyTheFirstStep) {
    int steps = 0;
    // The host can still be called after Destroy, until a frame has run. The start is accepted and
    // the first step runs at once, but the wait is never resumed.
    GameObject::Destroy(host);
    host->StartCoroutine([](int* n) -> Routine {
        ++*n;
        co_await NextFrame();
        ++*n;
    }(&steps));
    Frames(3);
    EXPECT_EQ(steps, 1);
}
