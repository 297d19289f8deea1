/*
 * Checks that a RoutineHandle tells whether its coroutine can still go on, whichever way the
 * coroutine ends. Steps bumps a counter through a pointer on each pass, so a test can compare what
 * the handle reads with whether the body really resumed. Frames drives the engine loop between the
 * checks.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "unit/support/EngineFixture.h"

namespace {
class Host : public Component {};

using RoutineHandleTest = EngineFixture;

// The count goes up before each wait, so a `count` of 2 gives one tick at the start, a second
// after one frame, and the end on the frame after that. The suspended routine keeps the `ticks`
// address, so the variable must outlive its last resumption.
Routine Steps(int* ticks, int count) {
    for (int i = 0; i < count; ++i) {
        ++*ticks;
        co_await NextFrame();
    }
}
}  // namespace

TEST_F(RoutineHandleTest, ADefaultHandleReadsNotRunningAndStopsNothing) {
    RoutineHandle none;
    EXPECT_FALSE(none.IsRunning());
    none.Stop();
    EXPECT_FALSE(none.IsRunning());
}

TEST_F(RoutineHandleTest, AHandleReadsRunningUntilItsRoutineIsOver) {
    struct Case {
        std::string what;
        std::function<void(Host*, const RoutineHandle&)> end;
        bool keepsRunning;  // for an end that must not stop it
    };
    const std::vector<Case> cases = {
        {"finished", [](Host*, const RoutineHandle&) {}, false},
        {"stopped by the handle", [](Host*, const RoutineHandle& r) { r.Stop(); }, false},
        {"stopped by its owner", [](Host* h, const RoutineHandle& r) { h->StopCoroutine(r); },
         false},
        {"all of its owner stopped", [](Host* h, const RoutineHandle&) { h->StopAllCoroutines(); },
         false},
        {"owner destroyed", [](Host* h, const RoutineHandle&) { GameObject::Destroy(h); }, false},
        {"owner's object destroyed",
         [](Host* h, const RoutineHandle&) { GameObject::Destroy(h->gameObject()); }, false},
        {"owner deactivated",
         [](Host* h, const RoutineHandle&) { h->gameObject()->SetActive(false); }, false},
        {"parent of the owner deactivated",
         [](Host* h, const RoutineHandle&) { h->gameObject()->parent()->SetActive(false); }, false},
        {"owner disabled", [](Host* h, const RoutineHandle&) { h->SetEnabled(false); }, true},
    };
    for (const Case& c : cases) {
        GameObject* parent = GameObject::Create("parent " + c.what);
        GameObject* go = GameObject::Create(c.what);
        go->SetParent(parent);
        auto* host = go->AddComponent<Host>();
        Frames(1);
        int ticks = 0;
        // Two steps outlast the single frame run before c.end but not the three after it. A
        // thousand cannot run out here, so in the other cases only c.end can stop the routine.
        const int steps = c.what == "finished" ? 2 : 1000;
        RoutineHandle handle = host->StartCoroutine(Steps(&ticks, steps));
        // Copied before the end, to show that a copy follows the routine's live state and is no
        // snapshot.
        const RoutineHandle copy = handle;
        EXPECT_TRUE(handle.IsRunning()) << c.what;
        Frames(1);
        EXPECT_TRUE(copy.IsRunning()) << c.what;
        c.end(host, handle);
        const bool finished = c.what == "finished";
        // The owner's end shows at once, before the frame loop visits the routine again.
        if (!finished) {
            EXPECT_EQ(handle.IsRunning(), c.keepsRunning) << c.what;
        }
        const int before = ticks;
        Frames(3);
        EXPECT_EQ(handle.IsRunning(), c.keepsRunning) << c.what;
        EXPECT_EQ(copy.IsRunning(), c.keepsRunning) << c.what;
        if (c.keepsRunning) {
            EXPECT_GT(ticks, before) << c.what;
        } else if (!finished) {
            EXPECT_EQ(ticks, before) << c.what;  // never resumed after its end
        }
        // Ends the routine of the disabled owner, which still holds the address of this pass's
        // `ticks`. In the other cases the routine is already over and the call must change
        // nothing.
        handle.Stop();
        handle.Reset();
        EXPECT_FALSE(handle.IsRunning()) << c.what;
        GameObject::Destroy(parent);
        Frames(1);
    }
}

TEST_F(RoutineHandleTest, AStartRefusedOnAnInactiveObjectGivesAHandleThatIsNotRunning) {
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    host->gameObject()->SetActive(false);
    int ticks = 0;
    RoutineHandle handle = host->StartCoroutine(Steps(&ticks, 3));
    EXPECT_FALSE(handle.IsRunning());
    // A refused start skips even the first step, which otherwise runs inside StartCoroutine.
    EXPECT_EQ(ticks, 0);
}

TEST_F(RoutineHandleTest, ResetForgetsTheRoutineWithoutStoppingIt) {
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    Frames(1);
    int ticks = 0;
    RoutineHandle handle = host->StartCoroutine(Steps(&ticks, 1000));
    const RoutineHandle kept = handle;
    handle.Reset();
    EXPECT_FALSE(handle.IsRunning());
    Frames(2);
    EXPECT_TRUE(kept.IsRunning());
    // One tick inside StartCoroutine and one in each of two frames make 3, so Reset cost the
    // routine no step.
    EXPECT_EQ(ticks, 3);
}
