/*
 * Checks that a Sequence plays its tweens as one timeline: steps follow each other without losing
 * time, other entries can overlap them, and loops replay the whole. The tests tick the fixture's
 * private manager by hand, so every moment is a known frame or sum of ticks. The tweens move the
 * value of a Thing held by a shared pointer; killing or releasing one such target has to end the
 * sequence as a whole.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"
#include "unit/tween/TweenTestSupport.h"

namespace {

// The lambdas hold a raw pointer on purpose: a shared one would keep the object alive after the
// test releases it. The Ref passed as target is what ties the tween to the object's life.
Tween ToValue(const std::shared_ptr<Thing>& t, float end, float duration) {
    Thing* raw = t.get();
    return Tween::To(
        Ref<Object>(t), [raw] { return raw->value; }, [raw](float v) { raw->value = v; }, end,
        duration);
}

TEST_F(TweenTest, SequenceStepsCarryLeftoverTimeIntoTheNextStep) {
    auto t = std::make_shared<Thing>();
    int completions = 0;
    Sequence s = Sequence::Create()
                     .Append(ToValue(t, 1.f, 0.25f).SetEase(Ease::Linear))
                     .Append(ToValue(t, 2.f, 0.25f).SetEase(Ease::Linear))
                     .OnComplete([&] { ++completions; });
    EXPECT_FLOAT_EQ(s.Duration(), 0.5f);
    EXPECT_EQ(manager.Count(), 1u);  // the steps run only through the sequence

    for (int i = 0; i < 3; ++i) manager.Tick(0.1f, 0.1f);
    // 0.3 s: the first step ended at 0.25 and the second has had the other 0.05 s.
    EXPECT_NEAR(t->value, 1.2f, 1e-5);
    manager.Tick(0.1f, 0.1f);
    // The fifth tick reaches 0.5 s, the end of both steps, so the value is exact and the sequence
    // completes once.
    manager.Tick(0.1f, 0.1f);
    EXPECT_EQ(t->value, 2.f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenTest, SequenceTimelinePlacesIntervalsCallbacksJoinsAndInserts) {
    auto a = std::make_shared<Thing>(), b = std::make_shared<Thing>(),
         c = std::make_shared<Thing>();
    std::vector<std::string> log;
    int frame = 0;
    auto mark = [&](const char* what) {
        log.push_back(std::string(what) + "@" + std::to_string(frame));
    };
    // Times in seconds: a runs from 0 to 0.5, b joins at a's start and ends at 0.25, and the
    // interval moves the end to 0.75. Insert uses an absolute time, so c runs from 0.1 to 0.2
    // although it is added last. At 60 frames a second these ends fall on frames 12, 15, 30 and
    // 45.
    Sequence::Create()
        .AppendCallback([&] { mark("start"); })
        .Append(ToValue(a, 1.f, 0.5f).OnComplete([&] { mark("a"); }))
        .Join(ToValue(b, 1.f, 0.25f).OnComplete([&] { mark("b"); }))
        .AppendInterval(0.25f)
        .AppendCallback([&] { mark("gap"); })
        .Insert(0.1f, ToValue(c, 1.f, 0.1f).OnComplete([&] { mark("c"); }))
        .OnComplete([&] { mark("done"); });
    for (frame = 1; frame <= 60; ++frame) manager.Tick(1.f / 60, 1.f / 60);
    // A callback at time 0 runs in the first tick, not on creation. On frame 45 the last callback
    // comes before the sequence's own completion.
    EXPECT_EQ(log,
              (std::vector<std::string>{"start@1", "c@12", "b@15", "a@30", "gap@45", "done@45"}));
}

TEST_F(TweenTest, KillingAChildsTargetKillsTheWholeSequence) {
    auto a = std::make_shared<Thing>(), b = std::make_shared<Thing>();
    bool completed = false;
    Sequence s = Sequence::Create()
                     .Append(ToValue(a, 1.f, 0.25f))
                     .Append(ToValue(b, 1.f, 0.25f))
                     .OnComplete([&] { completed = true; });
    Frames(5);
    // After 5 of the first step's 15 frames b has not begun to move, yet killing by it ends the
    // sequence, which counts as one.
    EXPECT_EQ(Tween::Kill(b.get()), 1);
    float stood = a->value;
    Frames(60);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(a->value, stood);
    EXPECT_EQ(b->value, 0.f);
}

// The same rule when the target of a later step is destroyed rather than killed: a stops where it
// stood, and the manager drops the sequence without completing it.
TEST_F(TweenTest, SequenceDiesWithAChildsDestroyedTarget) {
    auto a = std::make_shared<Thing>(), b = std::make_shared<Thing>();
    bool completed = false;
    Sequence::Create()
        .Append(ToValue(a, 1.f, 0.25f))
        .Append(ToValue(b, 1.f, 0.25f))
        .OnComplete([&] { completed = true; });
    Frames(5);
    float stood = a->value;
    b.reset();
    Frames(60);
    EXPECT_FALSE(completed);
    EXPECT_EQ(a->value, stood);
    EXPECT_EQ(manager.Count(), 0u);
}

TEST_F(TweenTest, LoopedSequenceReplaysFromTheCapturedStart) {
    auto t = std::make_shared<Thing>();
    std::vector<float> values;
    int calls = 0;
    Sequence s = Sequence::Create()
                     .Append(ToValue(t, 1.f, 0.25f))
                     .AppendCallback([&] { ++calls; })
                     .Append(ToValue(t, 3.f, 0.25f))
                     .SetLoops(3);
    // Each loop lasts 0.5 s or 30 frames, so three take 90. The values are recorded after each
    // frame, which puts frame 31, the first of the second loop, at index 30.
    EXPECT_EQ(FramesUntil([&] {
                  values.push_back(t->value);
                  return !s.IsActive();
              }),
              90);
    EXPECT_EQ(calls, 3);
    // One frame into the second and third loops: back near 0, not moving on from 3.
    EXPECT_NEAR(values[30], Evaluate(Ease::OutQuad, 1.f / 15), 1e-4);
    // One frame is 1/15 of a 0.25 s step. The first step starts again from the captured 0; reading
    // the start afresh would give a value near 3.
    EXPECT_NEAR(values[60], Evaluate(Ease::OutQuad, 1.f / 15), 1e-4);
    EXPECT_EQ(values.back(), 3.f);
}

}  // namespace
