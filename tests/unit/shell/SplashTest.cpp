/*
 * Checks how the splash components lead on to the next scene and how TextAnim changes its text, by
 * stepping an engine frame by frame. The fixture registers an empty scene "Next" under index 1,
 * and each test registers a scene 2 whose callback builds just the objects it needs. Those
 * callbacks also fill the test's local pointers, which are therefore read only after StartScene.
 * Time is counted in frames, 60 to the second.
 */
#include <gtest/gtest.h>

#include "platform/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "services/AppOpenAdManager.h"
#include "shell/LoadingControl.h"
#include "shell/Splash.h"
#include "shell/TextAnim.h"
#include "unit/support/EngineFixture.h"

namespace {
class SplashTest : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine->RegisterScene(1, "Next", [] {});
    }
    bool InNext() const { return engine->activeScene()->name() == "Next"; }
    // Seconds until the scene "Next" is active (or the limit).
    double SecondsUntilNext(double limit = 10) {
        // Gives 0 when "Next" is already active. Giving up at the default limit returns 10.0 after
        // 600 frames, the same as arriving on the last one, so callers check InNext as well.
        int frames = 0;
        while (!InNext() && frames < limit * 60) {
            Frames(1);
            ++frames;
        }
        return frames / 60.0;
    }
};
}  // namespace

// After 361 frames the bar is past 0.9 and the request still waits; the change must then come
// within the next 29 frames. At the change isStart turns false and isFirstOpen is set.
TEST_F(SplashTest, LoadingControlHandsOverThroughTheAppOpenRequestAfterTheBar) {
    Image* bar = nullptr;
    Slider* hidden = nullptr;
    AppOpenAdManager* ads = nullptr;
    engine->RegisterScene(2, "Splash", [&] {
        GameObject* services = GameObject::Create("AppOpenAdManager");
        ads = services->AddComponent<AppOpenAdManager>();
        bar = GameObject::Create("slider")->AddComponent<Image>();
        bar->fillMethod = FillMethod::Horizontal;
        bar->fillAmount = 0;
        hidden = GameObject::Create("hiddenSlider")->AddComponent<Slider>();
        auto* c = GameObject::Create("LoadingControl")->AddComponent<LoadingControl>();
        c->slider = Ref<Image>(bar);
        c->hiddenSlider = Ref<Slider>(hidden);
    });
    ASSERT_TRUE(engine->StartScene(2));
    Frames(1);
    ASSERT_TRUE(ads->isStart);
    Frames(60 * 6);  // 6 s in: the bar is still running
    EXPECT_FALSE(InNext());
    EXPECT_TRUE(ads->isStart);
    EXPECT_GT(bar->fillAmount, 0.9f);
    EXPECT_LT(SecondsUntilNext(), 0.5);
    ASSERT_TRUE(InNext());
    EXPECT_FALSE(ads->isStart);  // the controller survives the change
    EXPECT_TRUE(ads->isFirstOpen);
}

// Neither the bars nor the ad controller exist here, so LoadingControl has to run on its own
// timing; the scene may change only after more than 6.2 s, or 372 frames.
TEST_F(SplashTest, WithoutAnAppOpenControllerTheMenuStillOpens) {
    engine->RegisterScene(
        2, "Splash", [] { GameObject::Create("LoadingControl")->AddComponent<LoadingControl>(); });
    ASSERT_TRUE(engine->StartScene(2));
    const double seconds = SecondsUntilNext();
    EXPECT_TRUE(InNext());
    EXPECT_GT(seconds, 6.2);
}

TEST_F(SplashTest, TheBarStopsAtThe93PercentMarkOfThePlainSplash) {
    Image* bar = nullptr;
    engine->RegisterScene(2, "Splash", [&] {
        bar = GameObject::Create("slider")->AddComponent<Image>();
        bar->fillAmount = 0;
        GameObject::Create("Splash")->AddComponent<Splash>()->slider = Ref<Image>(bar);
    });
    ASSERT_TRUE(engine->StartScene(2));
    // 370 frames, a little under 6.2 s: the bar has reached its stop but the scene has not changed
    // yet.
    Frames(60 * 6 + 10);
    ASSERT_FALSE(InNext());
    EXPECT_NEAR(bar->fillAmount, 0.93f, 0.002f);
    // The check above would accept slightly more than 0.93; this one forbids any overshoot.
    EXPECT_LE(bar->fillAmount, 0.93f);
    EXPECT_LT(SecondsUntilNext(), 0.5);
    EXPECT_TRUE(InNext());
}

TEST_F(SplashTest, TextAnimCyclesAndWrapsAndKeepsItsTextWithNothingToShow) {
    Text* cycling = nullptr;
    Text* still = nullptr;
    engine->RegisterScene(2, "Texts", [&] {
        cycling = GameObject::Create("cycling")->AddComponent<Text>();
        auto* a = cycling->gameObject()->AddComponent<TextAnim>();
        a->_contents = {"one", "two", "three"};
        a->_timeInterval = 0.5f;
        a->_id = 7;  // out of range: starts from the first text
        still = GameObject::Create("still")->AddComponent<Text>();
        still->text = "kept";
        // No texts are given, so the component has nothing to show and must leave "kept" alone.
        still->gameObject()->AddComponent<TextAnim>()->_timeInterval = 0.5f;
    });
    ASSERT_TRUE(engine->StartScene(2));
    std::vector<std::string> seen;
    // Texts change every 30 frames, so samples at frames 15, 45, 75, 105 and 135 stay clear of the
    // changes.
    Frames(15);  // sampled halfway through each interval
    for (int i = 0; i < 5; ++i) {
        seen.push_back(cycling->text);
        Frames(30);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"one", "two", "three", "one", "two"}));
    EXPECT_EQ(still->text, "kept");
}
