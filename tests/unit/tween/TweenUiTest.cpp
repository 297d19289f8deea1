/*
 * Drives UI widgets through tweens and reads the widgets back frame by frame: scale, position,
 * alpha, fill, slider value, a text counter and the two pop sequences. The tests hold the widgets
 * and hand the tween functions a bare pointer, which is also the key by which tweens are killed
 * later. Time moves only when frames are stepped. A 0.5 second tween lands on frame 30, so one
 * frame is a sixtieth of a second, and the frame counts in the tests follow from that.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/tween/TweenUi.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "unit/tween/TweenTestSupport.h"

namespace {

TEST_F(TweenTest, WidgetTweensLandOnTheirEndsAndAreKilledByTheWidget) {
    auto rt = std::make_shared<RectTransform>();
    auto group = std::make_shared<CanvasGroup>();
    auto image = std::make_shared<Image>();
    auto slider = std::make_shared<Slider>();
    // Starts away from 0.8, so the slider case passes only if the listener was told the end value.
    float heard = -1;
    slider->AddListener([&](float v) { heard = v; });
    rt->SetAnchoredPosition({10, 20});

    struct Case {
        const char* name;
        std::function<Tween()> start;
        std::function<bool()> atEnd;
        const Object* widget;
    };
    Case cases[] = {
        {"scale", [&] { return DOScale(rt.get(), 2.f, 0.5f); },
         [&] {
             return rt->localScale() == Vector2{2, 2};
         },
         rt.get()},
        {"scale2",
         [&] {
             return DOScale(rt.get(), Vector2{3, 0.5f}, 0.5f);
         },
         [&] {
             return rt->localScale() == Vector2{3, 0.5f};
         },
         rt.get()},
        {"anchorPos",
         [&] {
             return DOAnchorPos(rt.get(), {-5, 7}, 0.5f);
         },
         [&] {
             return rt->anchoredPosition() == Vector2{-5, 7};
         },
         rt.get()},
        {"anchorPosY", [&] { return DOAnchorPosY(rt.get(), 300, 0.5f); },
         [&] {
             // Only y may change: x is still the -5 that anchorPos left, so these cases depend on
             // their order.
             return rt->anchoredPosition() == Vector2{-5, 300};
         },
         rt.get()},
        {"anchorPosX", [&] { return DOAnchorPosX(rt.get(), 40, 0.5f); },
         [&] {
             return rt->anchoredPosition() == Vector2{40, 300};
         },
         rt.get()},
        {"fadeGroup", [&] { return DOFade(group.get(), 0.25f, 0.5f); },
         [&] { return group->alpha == 0.25f; }, group.get()},
        {"fadeImage", [&] { return DOFade(image.get(), 0.f, 0.5f); },
         [&] {
             return image->color == Color{1, 1, 1, 0};
         },
         image.get()},
        {"fill", [&] { return DOFillAmount(image.get(), 0.3f, 0.5f); },
         [&] { return image->fillAmount == 0.3f; }, image.get()},
        {"slider", [&] { return DOValue(slider.get(), 0.8f, 0.5f); },
         [&] { return slider->value == 0.8f && heard == 0.8f; }, slider.get()},
    };
    // Each case runs twice. The first run is killed after 10 of its 30 frames, and the count must
    // be exactly 1, so finished tweens of earlier cases on the same widget are not counted. The
    // second run starts from wherever the first stopped and must still hit the end value exactly.
    for (auto& c : cases) {
        Tween t = c.start();
        Frames(10);
        EXPECT_FALSE(c.atEnd()) << c.name;
        EXPECT_EQ(Tween::Kill(c.widget), 1) << c.name;
        EXPECT_FALSE(t.IsActive()) << c.name;
        c.start();
        Frames(30);
        EXPECT_TRUE(c.atEnd()) << c.name;
    }
}

TEST_F(TweenTest, FadeInCutShortByAFadeOutStartsFromTheCurrentAlpha) {
    auto group = std::make_shared<CanvasGroup>();
    group->alpha = 0;
    bool fadeInDone = false, fadeOutDone = false;
    DOFade(group.get(), 1.f, 0.5f).OnComplete([&] { fadeInDone = true; });
    Frames(10);
    float stood = group->alpha;
    // The alpha has to be partway, or the check one frame later could not tell a start from the
    // current alpha from a start at 0 or 1.
    ASSERT_GT(stood, 0.f);
    ASSERT_LT(stood, 1.f);

    Tween::Kill(Ref<CanvasGroup>(group));
    DOFade(group.get(), 0.f, 0.5f).OnComplete([&] { fadeOutDone = true; });
    Frames(1);
    // The new fade runs from stood to 0. After one frame it is 1/30 of the way, where OutQuad
    // gives 1 - (29/30)^2, about 0.066, so about 93.4% of stood is left.
    EXPECT_FLOAT_EQ(group->alpha, stood * (1 - Evaluate(Ease::OutQuad, 1.f / 30)));
    Frames(29);
    EXPECT_EQ(group->alpha, 0.f);
    EXPECT_TRUE(fadeOutDone);
    // 40 frames have passed since the fade-in began, so it would have completed had it not been
    // killed.
    EXPECT_FALSE(fadeInDone);
}

TEST_F(TweenTest, AWidgetTweenDiesWithItsWidget) {
    auto group = std::make_shared<CanvasGroup>();
    bool completed = false;
    DOFade(group.get(), 0.f, 0.5f).OnComplete([&] { completed = true; });
    Frames(3);
    group.reset();  // a write through the tween now would be a use after free
    // Twice the 30 frames the fade needs, so a tween that outlived its widget would have completed
    // by now.
    Frames(60);
    EXPECT_FALSE(completed);
    EXPECT_EQ(manager.Count(), 0u);
}

TEST_F(TweenTest, CounterWritesRoundedGroupedNumbersInItsFormat) {
    auto text = std::make_shared<Text>();
    auto plain = std::make_shared<Text>();
    std::vector<std::string> seen;
    DOCounter(text.get(), 0, 1234567, 0.5f, true, "+{0}").SetEase(Ease::Linear).OnUpdate([&] {
        seen.push_back(text->text);
    });
    DOCounter(plain.get(), 0, 1234567, 0.5f, false);
    Frames(30);
    ASSERT_EQ(seen.size(), 30u);
    EXPECT_EQ(seen.back(), "+1,234,567");
    EXPECT_EQ(seen[9], "+411,522");  // a third of the way, rounded from 411522.33
    EXPECT_EQ(plain->text, "1234567");

    struct Case {
        long long n;
        const char* text;
    };
    // Both sides of the first comma, a minus sign that must not count as a digit, and 100000,
    // whose six digits must not get a leading comma.
    for (Case c : {Case{0, "0"}, Case{999, "999"}, Case{1000, "1,000"}, Case{-1234, "-1,234"},
                   Case{100000, "100,000"}, Case{1234567, "1,234,567"}})
        EXPECT_EQ(FormatThousands(c.n), c.text);
}

TEST_F(TweenTest, PopInAndPopOutTakeEighteenFramesThroughTheOvershoot) {
    auto rt = std::make_shared<RectTransform>();
    struct Case {
        const char* name;
        std::function<Sequence()> start;
        int peakFrame;
        float end;
    };
    for (auto& c : {Case{"in", [&] { return PopIn(rt.get()); }, 12, 1.f},
                    Case{"out", [&] { return PopOut(rt.get()); }, 6, 0.f}}) {
        int completions = 0;
        Sequence s = c.start().OnComplete([&] { ++completions; });
        // The start is the opposite of the end, 0 for in and 1 for out, and is set by the call
        // itself before any frame runs.
        EXPECT_EQ(rt->localScale(), (Vector2{1.f - c.end, 1.f - c.end})) << c.name;  // snapped
        std::vector<float> scales;
        int frames = FramesUntil([&] {
            scales.push_back(rt->localScale().x);
            EXPECT_EQ(rt->localScale().x, rt->localScale().y);
            return completions > 0;
        });
        EXPECT_EQ(frames, 18) << c.name;
        ASSERT_GE(scales.size(), size_t(c.peakFrame));
        EXPECT_NEAR(scales[c.peakFrame - 1], 1.1f, 1e-5) << c.name;
        EXPECT_LE(*std::max_element(scales.begin(), scales.end()), 1.1f + 1e-5) << c.name;
        EXPECT_EQ(rt->localScale(), (Vector2{c.end, c.end})) << c.name;
        EXPECT_EQ(Tween::Kill(rt.get()), 0) << c.name;
    }
}

TEST_F(TweenTest, PopInCancelsARunningPopOut) {
    auto rt = std::make_shared<RectTransform>();
    bool outDone = false;
    PopOut(rt.get()).OnComplete([&] { outDone = true; });
    Frames(8);
    bool inDone = false;
    PopIn(rt.get()).OnComplete([&] { inDone = true; });
    EXPECT_EQ(rt->localScale(), (Vector2{0, 0}));
    Frames(18);
    EXPECT_TRUE(inDone);
    // The pop-out was stopped at frame 8, past its peak but short of its end. 26 frames have now
    // passed, so left running it would have completed at 18.
    EXPECT_FALSE(outDone);
    EXPECT_EQ(rt->localScale(), (Vector2{1, 1}));
}

}  // namespace
