#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "content/StrokeSet.h"
#include "drawing/StrokeFollower.h"
#include "platform/Files.h"

namespace {
using State = StrokeFollower::State;
constexpr float kTol = 0.08f;

// A finger that goes down at the first point, moves through the rest in small steps and lifts
// at the last; the follower's state at the end.
State Trace(StrokeFollower& f, const std::vector<Vector2>& path, int stepsPerLeg = 4) {
    if (!f.Down(path.front())) return f.state();
    for (size_t i = 1; i < path.size(); ++i)
        for (int k = 1; k <= stepsPerLeg; ++k)
            if (f.Move(Vector2::Lerp(path[i - 1], path[i], static_cast<float>(k) / stepsPerLeg)) !=
                State::Following)
                return f.state();
    return f.Up(path.back());
}

std::vector<Vector2> Shifted(std::vector<Vector2> path, Vector2 by) {
    for (Vector2& p : path) p = p + by;
    return path;
}

const std::vector<Vector2> kDown = {{0.3f, 0.1f}, {0.3f, 0.8f}};             // a stem
const std::vector<Vector2> kL = {{0.3f, 0.1f}, {0.3f, 0.8f}, {0.7f, 0.8f}};  // down, across
}  // namespace

TEST(StrokeFollowerTest, WhatCountsAsFollowingAStroke) {
    struct Case {
        const char* what;
        std::vector<Vector2> stroke;
        std::vector<Vector2> finger;
        int steps;
        State want;
    };
    const Case cases[] = {
        {"along the line", kL, kL, 4, State::Done},
        {"a wobble inside the tolerance", kL, Shifted(kL, {0.07f, 0}), 4, State::Done},
        {"too far to the side", kL, {{0.3f, 0.1f}, {0.45f, 0.5f}}, 4, State::Strayed},
        {"one jump to the end", kDown, kDown, 1, State::Done},
        {"the wrong way", kDown, {kDown[1], kDown[0]}, 4, State::Idle},  // not at the start
        {"lifted half way", kDown, {kDown[0], {0.3f, 0.45f}}, 4, State::Idle},
        {"a shortcut across the corner", kL, {kL[0], kL[2]}, 4, State::Strayed},
        {"a dot is a tap",
         {{0.5f, 0.27f}, {0.5f, 0.3f}},
         {{0.5f, 0.28f}, {0.5f, 0.28f}},
         1,
         State::Done},
    };
    for (const Case& c : cases) {
        StrokeFollower f(c.stroke, kTol);
        EXPECT_EQ(Trace(f, c.finger, c.steps), c.want) << c.what;
    }
}

// A stroke that ends where it starts (O) is not done by a touch at its start.
TEST(StrokeFollowerTest, AClosedStrokeMustGoAllTheWayRound) {
    std::vector<Vector2> o;
    for (int i = 0; i <= 36; ++i) {
        const float a = -1.5708f - i * 6.2832f / 36;
        o.push_back({0.5f + 0.3f * std::cos(a), 0.46f + 0.34f * std::sin(a)});
    }
    StrokeFollower f(o, kTol);
    ASSERT_TRUE(f.Down(o.front()));
    EXPECT_EQ(f.Up(o.front()), State::Idle);
    EXPECT_LT(f.Progress(), 0.1f);
    EXPECT_EQ(Trace(f, o), State::Done);
}

TEST(StrokeFollowerTest, ALiftedFingerGoesOnFromWhereItWasAndStrayingStartsAgain) {
    StrokeFollower f(kDown, kTol);
    EXPECT_FALSE(f.Down({0.5f, 0.5f}));  // away from the start dot
    ASSERT_TRUE(f.Down(kDown[0]));
    f.Move({0.3f, 0.5f});
    EXPECT_EQ(f.Up({0.3f, 0.5f}), State::Idle);
    EXPECT_NEAR(f.Progress(), 0.4f / 0.7f, 0.02f);
    ASSERT_TRUE(f.Down({0.31f, 0.5f}));  // where it was lifted
    EXPECT_EQ(f.Move({0.5f, 0.6f}), State::Strayed);
    EXPECT_EQ(f.Progress(), 0.f);
    EXPECT_FALSE(f.Down({0.3f, 0.5f}));  // the middle no longer resumes it
    EXPECT_EQ(Trace(f, kDown), State::Done);
}

// Every stroke of the shipped letters can be traced along its own guide, and not by going
// straight from its start to its end when the stroke is not straight.
TEST(StrokeFollowerTest, EveryShippedStrokeCanBeTracedAndNotCutShort) {
    auto set = StrokeSet::Parse(
        *Files::ReadAllBytes(std::string(GLYPHIE_SOURCE_DIR) + "/assets/drawing/strokes.json"),
        nullptr);
    int curved = 0;
    for (const std::string& letter : StrokeSet::Letters()) {
        const auto* strokes = set->Of(letter);
        ASSERT_NE(strokes, nullptr) << letter;
        for (size_t i = 0; i < strokes->size(); ++i) {
            const auto& s = (*strokes)[i];
            StrokeFollower along(s, kTol);
            EXPECT_EQ(Trace(along, s), State::Done) << letter << " stroke " << i + 1;
            StrokeFollower straight(s, kTol);
            const float chord = std::hypot(s.back().x - s.front().x, s.back().y - s.front().y);
            if (straight.Length() > chord + 0.3f) {
                ++curved;
                EXPECT_NE(Trace(straight, {s.front(), s.back()}), State::Done)
                    << letter << " stroke " << i + 1;
            }
        }
    }
    EXPECT_GT(curved, 20);
}
