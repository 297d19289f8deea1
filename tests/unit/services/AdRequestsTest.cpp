/*
 * Checks that the static AdRequests calls reach the ad controllers when a scene has them, and that
 * the caller can still go on when it has none. Callbacks count their runs, and where an ad is
 * involved the test raises the fake mediation SDK's events by hand to close the ad or earn its
 * reward. Controllers have to be made before the request, and the SDK initialised before an ad can
 * show.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "framework/UIManager.h"
#include "platform/ui/CanvasGroup.h"
#include "services/AdRequests.h"
#include "services/PopupLoadInter.h"
#include "services/RateUs.h"
#include "unit/services/ServicesFixture.h"

namespace {

class AdRequestsTest : public ServicesFixture {
  protected:
    void SetUp() override {
        ServicesFixture::SetUp();
        // The flag is static, so a value left by an earlier test would carry over into this one.
        AppOpenAdManager::ResumeFromAds = false;
    }
    AppOpenAdManager* MakeAppOpen() {
        return Make<AppOpenAdManager>("AppOpenAdManager", [&](AppOpenAdManager& m) {
            m.sdk = second;
            m.ID_TIER_1 = m.ID_TIER_2 = m.ID_TIER_3 = "ca-app-pub-0000000000000000/1111111111";
        });
    }
    // Builds a popup with the CanvasGroup whose alpha Shown reads, and lists it in arrPopups as
    // one of the UIManager's own.
    template <class T>
    T* View(UIManager* ui) {
        GameObject* go = GameObject::Create(BareTypeName(typeid(T)));
        auto* view = go->AddComponent<T>();
        view->canvasGroup = Ref<CanvasGroup>(go->AddComponent<CanvasGroup>());
        ui->arrPopups.emplace_back(view);
        return view;
    }
    static bool Shown(PopupBase* view) { return view->canvasGroup->alpha > 0; }
};

// A scene built without the controllers (a test scene): every step goes on at once, exactly
// once, except a reward, which is never granted without an ad.
TEST_F(AdRequestsTest, WithoutControllersStepsGoOnOnceAndRewardsAreNeverGranted) {
    struct Case {
        const char* request;
        std::function<void(std::function<void()>)> make;
        int runs;
    };
    const Case cases[] = {
        {"ShowAdUnit", [](auto done) { AdRequests::ShowAdUnit(done, "play_click"); }, 1},
        {"ShowRewardVideo", [](auto done) { AdRequests::ShowRewardVideo(done, ""); }, 0},
        {"ShowAdIfAvailable", [](auto done) { AdRequests::ShowAdIfAvailable(done); }, 1},
        {"ShowLoadAds", [](auto done) { AdRequests::ShowLoadAds(done); }, 1},
    };
    for (const Case& c : cases) {
        int runs = 0;
        c.make([&] { ++runs; });
        // The extra frames catch a completion that comes late or runs a second time.
        Frames(30);
        EXPECT_EQ(runs, c.runs) << c.request;
    }
}

TEST_F(AdRequestsTest, InterstitialStepWaitsForTheShownAdAndRunsOnce) {
    MakeAds();
    InitialiseSdk();
    OpenGate();
    mediation->interstitialReady = true;
    int runs = 0;
    AdRequests::ShowAdUnit([&] { ++runs; }, "gallery_click");
    EXPECT_EQ(runs, 0);
    mediation->interstitial.hidden.Invoke("inter", AdInfo{});
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(analytics->Count("inter_ad", "InterstitialAdClosedEvent_gallery_click"), 1);
    mediation->interstitial.hidden.Invoke("inter", AdInfo{});
    EXPECT_EQ(runs, 1) << "a second close event runs nothing";
}

TEST_F(AdRequestsTest, RewardRunsOnlyWhenEarned) {
    MakeAds();
    InitialiseSdk();
    int helps = 0;
    // This callback is dropped, not queued: the final count is 1, although a second request is
    // rewarded later.
    AdRequests::ShowRewardVideo([&] { ++helps; }, "");
    Frames(30);
    EXPECT_EQ(helps, 0) << "nothing was ready";
    mediation->rewardedReady = true;
    AdRequests::ShowRewardVideo([&] { ++helps; }, "");
    EXPECT_TRUE(AdRequests::IsAppCovered());
    mediation->rewarded.rewardReceived.Invoke("reward", AdReward{}, AdInfo{});
    mediation->rewarded.hidden.Invoke("reward", AdInfo{});
    EXPECT_FALSE(AdRequests::IsAppCovered());
    // The reward is held back 0.2 s after it is earned, and 14 frames outlast that. The app
    // already counts as uncovered before the help runs.
    Frames(14);
    EXPECT_EQ(helps, 1);
}

TEST_F(AdRequestsTest, RectangleAndGateReachTheController) {
    MakeAds();
    InitialiseSdk();
    AdRequests::ShowMRECs();
    EXPECT_TRUE(ads->isMRecShowing);
    AdRequests::HideMRECs();
    EXPECT_FALSE(ads->isMRecShowing);
    // The key must be absent first, so that the stored 1 can be put down to SetDone.
    EXPECT_FALSE(engine->store().HasKey("done_ads"));
    AdRequests::SetDone();
    EXPECT_EQ(engine->store().GetInt("done_ads", 0), 1);
}

TEST_F(AdRequestsTest, LoadingHandOverPassesTheAppOpenRequestAndMarksTheController) {
    AppOpenAdManager* aoa = MakeAppOpen();
    int runs = 0;
    AdRequests::ShowAdIfAvailable([&] { ++runs; });
    EXPECT_EQ(runs, 1) << "no app-open ad loaded yet";
    // isStart holds from creation until loading is reported finished, and completing the app-open
    // request does not clear it.
    ASSERT_TRUE(aoa->isStart);
    AdRequests::OnLoadingFinished();
    EXPECT_FALSE(aoa->isStart);
    EXPECT_TRUE(aoa->isFirstOpen);
}

TEST_F(AdRequestsTest, LoadingPopupAndRateUsAreTheScenesOwn) {
    auto* ui = GameObject::Create("UIManager")->AddComponent<UIManager>();
    PopupLoadInter* loading = View<PopupLoadInter>(ui);
    RateUs* rate = View<RateUs>(ui);
    Frames(1);
    ASSERT_FALSE(Shown(loading));
    int runs = 0;
    // Starts as true so that a step that never ran cannot pass for a hidden popup.
    bool shownDuringStep = true;
    AdRequests::ShowLoadAds([&] {
        ++runs;
        shownDuringStep = Shown(loading);
    });
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(shownDuringStep) << "the popup is hidden before the action runs";
    AdRequests::ShowRateUs();
    EXPECT_TRUE(Shown(rate));
}

}  // namespace
