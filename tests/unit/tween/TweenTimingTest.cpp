/*
 * Checks when tweens move, complete and die, to the exact frame. Each test starts its tweens on
 * the fixture's manager, steps it at 60 frames a second and compares values, callback counts and
 * the number of tweens left. Scaled game time and real time are passed to the manager separately,
 * so a test can stop one while the other runs. The last test needs no manager and checks the ease
 * curves themselves.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/tween/Tween.h"
#include "unit/tween/TweenTestSupport.h"

namespace {

// The getter supplies the start value and the setter writes each new one. Both use a raw pointer,
// so the tween does not keep its target alive; the Ref tells it when the target is gone.
Tween ToValue(const std::shared_ptr<Thing>& t, float end, float duration) {
    Thing* raw = t.get();
    return Tween::To(
        Ref<Object>(t), [raw] { return raw->value; }, [raw](float v) { raw->value = v; }, end,
        duration);
}

TEST_F(TweenTest, TweensEndingInTheSameFrameCompleteOnceInCreationOrderOnTheExactEnd) {
    auto a = std::make_shared<Thing>(), b = std::make_shared<Thing>(),
         c = std::make_shared<Thing>();
    a->value = 0.3f;
    std::vector<std::string> order;
    ToValue(a, 0.7f, 0.5f).OnComplete([&] { order.push_back("a"); });
    // A delay of 0.25 s and a run of 0.25 s bring b to its end on frame 30, together with a and c,
    // which run 0.5 s without delay.
    ToValue(b, 2.f, 0.25f).SetDelay(0.25f).SetEase(Ease::OutBack).OnComplete([&] {
        order.push_back("b");
    });
    ToValue(c, -1.f, 0.5f).SetEase(Ease::InOutSine).OnComplete([&] { order.push_back("c"); });

    Frames(29);
    EXPECT_TRUE(order.empty());
    EXPECT_NE(a->value, 0.7f);
    Frames(1);  // 30 frames of 1/60 s are 0.5 s
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));
    // Compared exactly: the last write has to be the end value itself, not a sum that carries
    // rounding.
    EXPECT_EQ(a->value, 0.7f);
    EXPECT_EQ(b->value, 2.f);
    EXPECT_EQ(c->value, -1.f);
    EXPECT_EQ(manager.Count(), 0u);
    // Another half second shows that no completion is repeated.
    Frames(30);
    EXPECT_EQ(order.size(), 3u);
}

TEST_F(TweenTest, ZeroDurationLandsAtTheFirstTickNotBefore) {
    auto t = std::make_shared<Thing>();
    int completed = 0;
    ToValue(t, 5.f, 0.f).OnComplete([&] {
        EXPECT_EQ(t->value, 5.f);  // the value is in place before OnComplete
        ++completed;
    });
    // Creating the tween writes nothing, even with no time to run.
    EXPECT_EQ(t->value, 0.f);
    Frames(1);
    EXPECT_EQ(t->value, 5.f);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, KillByTargetStopsItsTweensWhereTheyStand) {
    auto faded = std::make_shared<Thing>(), other = std::make_shared<Thing>();
    int completions = 0;
    ToValue(faded, 1.f, 1.f).OnComplete([&] { ++completions; });
    // A delayed call moves no object by itself; SetTarget ties it to one, so that killing by that
    // object stops it too.
    Tween::DelayedCall(0.5f, [&] { ++completions; }).SetTarget(faded.get());
    ToValue(other, 1.f, 1.f);
    Frames(20);
    float stood = faded->value;
    ASSERT_GT(stood, 0.f);

    // Two are stopped, the tween and the delayed call. The 120 frames after it would be enough for
    // both to finish, while the tween of the other object runs on to its end.
    EXPECT_EQ(Tween::Kill(faded.get()), 2);
    Frames(120);
    EXPECT_EQ(faded->value, stood);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(other->value, 1.f);
    // Nothing is left for this target, so the count is 0.
    EXPECT_EQ(Tween::Kill(faded.get()), 0);
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEndAndCompletesOnce) {
    auto t = std::make_shared<Thing>();
    int completions = 0;
    Tween tw = ToValue(t, 3.f, 1.f).SetDelay(0.5f).OnComplete([&] { ++completions; });
    Frames(10);  // still in the delay
    // 10 frames are about 0.17 s of the 0.5 s delay: completing has to work before the tween has
    // written any value.
    EXPECT_EQ(manager.Kill(t.get(), true), 1);
    EXPECT_EQ(t->value, 3.f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(tw.IsActive());
    // The handle outlives its tween; killing through it again must not complete a second time.
    tw.Kill(true);
    Frames(60);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, ATweenDiesSilentlyWithItsTarget) {
    auto t = std::make_shared<Thing>();
    int writes = 0, callbacks = 0;
    // The setter must never run once the object is gone: it would write to freed memory.
    Thing* raw = t.get();
    Tween::To(
        Ref<Object>(t), [raw] { return raw->value; },
        [raw, &writes](float v) {
            raw->value = v;
            ++writes;
        },
        1.f, 1.f)
        .OnUpdate([&] { ++callbacks; })
        .OnComplete([&] { ++callbacks; });
    Tween::DelayedCall(0.5f, [&] { ++callbacks; }).SetTarget(t.get());
    Frames(5);
    // Without a delay each tick writes once, beginning with the first.
    ASSERT_EQ(writes, 5);
    // OnUpdate has been running until now; from here on no callback may be counted.
    callbacks = 0;

    t.reset();
    // Long enough for both the tween and the delayed call to come due if they were still alive.
    Frames(120);
    EXPECT_EQ(writes, 5);
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(manager.Count(), 0u);
}

TEST_F(TweenTest, RealTimeTweensRunWhileGameTimeIsStopped) {
    auto game = std::make_shared<Thing>(), real = std::make_shared<Thing>();
    int realCalls = 0, gameCalls = 0;
    ToValue(game, 1.f, 0.5f);
    // True puts the tween on real time; the one above stays on game time by default.
    ToValue(real, 1.f, 0.5f).SetUpdate(true);
    Tween::DelayedCall(0.5f, [&] { ++realCalls; });  // real time unless told otherwise
    Tween::DelayedCall(
        0.5f, [&] { ++gameCalls; }, false);

    // With a scale of 0 each tick passes no game time but still 1/60 s of real time, so after 30
    // frames the real-time half is done and the other has not moved.
    Frames(30, /*timeScale=*/0);
    EXPECT_EQ(game->value, 0.f);
    EXPECT_EQ(real->value, 1.f);
    EXPECT_EQ(realCalls, 1);
    EXPECT_EQ(gameCalls, 0);
    Frames(30);
    EXPECT_EQ(game->value, 1.f);
    EXPECT_EQ(gameCalls, 1);
}

TEST_F(TweenTest, EndlessYoyoBouncesBetweenItsEndsAndNeverCompletes) {
    auto t = std::make_shared<Thing>();
    t->value = 1.05f;
    bool completed = false;
    ToValue(t, 0.95f, 0.5f).SetLoops(-1, LoopType::Yoyo).OnComplete([&] { completed = true; });
    // Both start outside the range of the tween, so the first frame replaces them.
    float lo = 2, hi = -2;
    for (int cycle = 0; cycle < 4; ++cycle) {
        for (int i = 0; i < 30; ++i) {
            Frames(1);
            lo = std::min(lo, t->value);
            hi = std::max(hi, t->value);
        }
        // Each half-cycle takes 30 frames: after the first, third and so on the value is at 0.95,
        // after the others back at 1.05.
        EXPECT_FLOAT_EQ(t->value, cycle % 2 == 0 ? 0.95f : 1.05f) << "after half-cycle " << cycle;
    }
    EXPECT_FLOAT_EQ(lo, 0.95f);
    EXPECT_FLOAT_EQ(hi, 1.05f);
    EXPECT_FALSE(completed);
    EXPECT_EQ(manager.Count(), 1u);
}

// At 30 steps a second on 60 Hz frames the value moves on every other frame, in the same
// places the unstepped tween passes, and every half-cycle still lands exactly on its end.
TEST_F(TweenTest, ASteppedTweenMovesOnEveryOtherFrameAndStillLandsOnItsEnds) {
    auto stepped = std::make_shared<Thing>(), smooth = std::make_shared<Thing>();
    stepped->value = smooth->value = 1.05f;
    // Same ends and timing as the smooth tween, which serves as the reference; only the step rate
    // differs.
    ToValue(stepped, 0.95f, 0.5f).SetLoops(-1, LoopType::Yoyo).SetStepRate(30);
    ToValue(smooth, 0.95f, 0.5f).SetLoops(-1, LoopType::Yoyo);
    for (int cycle = 0; cycle < 3; ++cycle) {
        int moves = 0;
        for (int i = 1; i <= 30; ++i) {
            const float before = stepped->value;
            Frames(1);
            if (stepped->value != before) ++moves;
            if (i % 2 == 0)
                EXPECT_FLOAT_EQ(stepped->value, smooth->value) << "frame " << i;
            else
                EXPECT_EQ(stepped->value, before) << "frame " << i;
        }
        // 30 steps a second over half a second make 15 moves in 30 frames.
        EXPECT_EQ(moves, 15) << "half-cycle " << cycle;
        EXPECT_FLOAT_EQ(stepped->value, cycle % 2 == 0 ? 0.95f : 1.05f);
    }
}

TEST_F(TweenTest, FiniteLoopsEndWhereTheirLastLoopEnds) {
    struct Case {
        LoopType type;
        int loops;
        float end;
    };
    // An even number of Yoyo loops ends back at the start value 0, an odd number at 1; Restart
    // ends at 1 for any count.
    for (Case c : {Case{LoopType::Restart, 3, 1.f}, Case{LoopType::Yoyo, 2, 0.f},
                   Case{LoopType::Yoyo, 3, 1.f}}) {
        auto t = std::make_shared<Thing>();
        int completions = 0;
        Tween tw =
            ToValue(t, 1.f, 0.25f).SetLoops(c.loops, c.type).OnComplete([&] { ++completions; });
        // One loop of 0.25 s is 15 frames, so the cases end on frames 45, 30 and 45, with no frame
        // lost between loops.
        EXPECT_EQ(FramesUntil([&] { return !tw.IsActive(); }), 15 * c.loops);
        EXPECT_EQ(t->value, c.end) << c.loops;
        EXPECT_EQ(completions, 1);
    }
}

TEST_F(TweenTest, DelayWaitsAndTheStartValueIsReadWhenItEnds) {
    auto t = std::make_shared<Thing>();
    int updates = 0;
    ToValue(t, 10.f, 0.5f).SetDelay(1.f).SetEase(Ease::Linear).OnUpdate([&] { ++updates; });
    Frames(59);
    EXPECT_EQ(updates, 0);
    t->value = 4.f;  // set during the delay: the tween starts from here
    Frames(16);      // 1 s of delay, then 0.25 s of the tween
    // 75 frames are 1.25 s, so the linear tween is half way from 4 to 10. A start value read on
    // creation would have given 5.
    EXPECT_NEAR(t->value, 7.f, 1e-4);
    // Updates run on frames 60 to 75, which makes 16.
    EXPECT_EQ(updates, 16);  // the frame that ends the delay shows the start value
}

TEST_F(TweenTest, TweensStartedDuringATickFirstMoveOnTheNextOne) {
    auto t = std::make_shared<Thing>();
    // The call runs inside the first tick and creates a tween that could end at once. It has to
    // wait for the second tick, so after the first the value is still 0 and the new tween is the
    // one counted.
    Tween::DelayedCall(0.f, [&] { ToValue(t, 1.f, 0.f); });
    Frames(1);
    EXPECT_EQ(t->value, 0.f);
    EXPECT_EQ(manager.Count(), 1u);
    Frames(1);
    EXPECT_EQ(t->value, 1.f);
    EXPECT_EQ(manager.Count(), 0u);
}

TEST_F(TweenTest, PausedTweensHoldTheirPlace) {
    auto t = std::make_shared<Thing>();
    Tween tw = ToValue(t, 1.f, 0.5f).SetEase(Ease::Linear);
    Frames(15);
    tw.Pause();
    EXPECT_FALSE(tw.IsPlaying());
    Frames(60);
    EXPECT_NEAR(t->value, 0.5f, 1e-4);
    // The elapsed time stands still as well: 15 frames are 0.25 s, and the 60 paused ones add
    // nothing.
    EXPECT_NEAR(tw.Elapsed(), 0.25f, 1e-4);
    tw.Play();
    // The other half of the 0.5 s; the tween continues from where it was paused instead of
    // starting over.
    Frames(15);
    EXPECT_EQ(t->value, 1.f);
    EXPECT_FALSE(tw.IsActive());
}

TEST(EaseCurves, StartAtZeroEndAtOneAndOutQuadIsTheDefault) {
    // Walks the enum by number, so it covers the curves declared from Linear to OutElastic; one
    // added after those needs a new upper bound.
    for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::OutElastic); ++e) {
        EXPECT_EQ(Evaluate(static_cast<Ease>(e), 0.f), 0.f) << e;
        EXPECT_EQ(Evaluate(static_cast<Ease>(e), 1.f), 1.f) << e;
        float mid = Evaluate(static_cast<Ease>(e), 0.5f);
        // Wider than 0 to 1 because some curves overshoot their ends.
        EXPECT_TRUE(mid > -0.5f && mid < 1.5f) << e;
    }
    // OutQuad is 1 - (1 - x)², which gives 0.75 at one half; InQuad is x², which gives 0.25.
    EXPECT_FLOAT_EQ(Evaluate(Ease::OutQuad, 0.5f), 0.75f);
    EXPECT_FLOAT_EQ(Evaluate(Ease::InQuad, 0.5f), 0.25f);
    EXPECT_LT(Evaluate(Ease::InBack, 0.2f), 0.f);  // Back overshoots
    EXPECT_GT(Evaluate(Ease::OutBack, 0.8f), 1.f);
    // The first arc of the bounce touches 1 at 1/2.75 before it falls back.
    EXPECT_NEAR(Evaluate(Ease::OutBounce, 1.f / 2.75f), 1.f, 1e-5);
    EXPECT_EQ(TweenCore().ease, Ease::OutQuad);
}

}  // namespace
