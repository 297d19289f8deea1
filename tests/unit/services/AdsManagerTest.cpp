/*
 * Drives AdsManager against fake SDKs and checks when an ad may show, when the caller's step runs
 * and what is reported. Each test requests an ad, then plays the SDK's part by raising events such
 * as hidden, rewardReceived or loadFailed, and moves simulated time on to pass intervals and retry
 * delays. Three pieces of state decide most outcomes: the stored done_ads gate, the
 * doneAdsInterval flag and the static ResumeFromAds, which keeps the app-open ad quiet around
 * other ads. The last tests check the form of the ad settings.
 */
#include <gtest/gtest.h>

#include "platform/Toasts.h"
#include "services/RemoteConfigControl.h"
#include "unit/services/ServicesFixture.h"

namespace {

class AdsManagerTest : public ServicesFixture {
  protected:
    void SetUp() override {
        ServicesFixture::SetUp();
        // Reset before the controllers exist, because the static flag outlives each test's
        // objects.
        AppOpenAdManager::ResumeFromAds = false;
        MakeAds();
        InitialiseSdk();
    }
};

TEST_F(AdsManagerTest, FreshInstallShowsNoInterstitialUntilTheGateOpens) {
    // An ad is ready from the start, so the count of 0 below is the gate's doing and not a lack of
    // ads.
    mediation->interstitialReady = true;
    int runs = 0;
    ads->ShowAdUnit([&] { ++runs; }, "play_click");
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(mediation->Count("ShowInterstitial"), 0);
    // The backup SDK is held back by the same gate; a closed gate does not fall through to it.
    EXPECT_FALSE(second->Latest()->shows);

    ads->SetDone();
    EXPECT_TRUE(engine->store().HasKey("done_ads"));
    ads->ShowAdUnit([&] { ++runs; }, "play_click");
    EXPECT_EQ(mediation->Count("ShowInterstitial"), 1);
    EXPECT_EQ(runs, 1) << "the step waits for the ad to close";
    EXPECT_TRUE(AppOpenAdManager::ResumeFromAds);
    mediation->interstitial.hidden.Invoke("inter", AdInfo{});
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(AppOpenAdManager::ResumeFromAds);
    // The whole list is compared, so a repeated, extra or reordered event fails as well.
    EXPECT_EQ(attribution->events,
              (std::vector<std::string>{"af_inters_logicgame", "af_inters_successfullyloaded"}));
    EXPECT_EQ(analytics->Count("inter_ad", "InterstitialAdClosedEvent_play_click"), 1);
}

TEST_F(AdsManagerTest, SecondRequestInsideTheIntervalMissesTime) {
    OpenGate();
    int runs = 0;
    ShowAndClose("next_level", &runs);
    ASSERT_EQ(runs, 1);
    // With an ad ready again, the interval is the one thing left that can stop this request. The
    // step then runs at once instead of waiting.
    mediation->interstitialReady = true;
    ads->ShowAdUnit([&] { ++runs; }, "play_again");
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(Logged("miss time"));
    EXPECT_EQ(mediation->Count("ShowInterstitial"), 1);

    // The extra 0.1 s carries the clock past the end of the interval rather than exactly onto it.
    engine->StepSeconds(RemoteConfigControl::kDefaultAdsInterval + 0.1);
    ads->ShowAdUnit([&] { ++runs; }, "play_again");
    EXPECT_EQ(mediation->Count("ShowInterstitial"), 2) << "the interval is over";
}

TEST_F(AdsManagerTest, IntervalComesFromRemoteConfiguration) {
    auto* rc = Make<RemoteConfigControl>("RemoteConfigControl", [](RemoteConfigControl&) {});
    rc->ads_interval_android = 60;
    OpenGate();
    int runs = 0;
    ShowAndClose("back_home", &runs);
    // Without remote configuration 25.1 s is enough to reopen interstitials, as the reward test
    // shows, so a flag still false at 40 s proves that the 60 is used. The next step brings the
    // total to 60.1 s.
    engine->StepSeconds(40);
    EXPECT_FALSE(ads->doneAdsInterval);
    engine->StepSeconds(20.1);
    EXPECT_TRUE(ads->doneAdsInterval);
}

TEST_F(AdsManagerTest, ARewardBlocksInterstitialsForOneInterval) {
    OpenGate();
    mediation->rewardedReady = true;
    int helps = 0;
    ads->ShowRewardVideo([&] { ++helps; }, "");
    // Earning the reward is not enough to run the help. Two conditions must both hold, the 0.2 s
    // wait and the closed ad, and the checks below meet them one at a time.
    mediation->rewarded.rewardReceived.Invoke("reward", AdReward{}, AdInfo{});
    EXPECT_EQ(helps, 0) << "the reward waits 0.2 s";
    Frames(14);
    EXPECT_EQ(helps, 0) << "and for the ad to close: the help is for the screen beneath it";
    mediation->rewarded.hidden.Invoke("reward", AdInfo{});
    Frames(1);
    EXPECT_EQ(helps, 1);

    mediation->interstitialReady = true;
    int runs = 0;
    ads->ShowAdUnit([&] { ++runs; }, "play_click");
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(Logged("miss time"));
    // The rewarded ad started the same interval that an interstitial does. Once it is over the
    // request shows the ad, and its step waits for a close that this test never raises.
    engine->StepSeconds(25.1);
    ads->ShowAdUnit([&] { ++runs; }, "play_click");
    EXPECT_EQ(mediation->Count("ShowInterstitial"), 1);
}

TEST_F(AdsManagerTest, RewardWaitsInRealTimeEvenWhenTheGameIsFrozen) {
    mediation->rewardedReady = true;
    int helps = 0;
    ads->ShowRewardVideo([&] { ++helps; }, "hear_again");
    // At time scale 0 a wait counted in game time would never end, so the help could not arrive
    // within the 14 frames below.
    Time::SetTimeScale(0);
    mediation->rewarded.rewardReceived.Invoke("reward", AdReward{}, AdInfo{});
    mediation->rewarded.hidden.Invoke("reward", AdInfo{});
    Frames(14);
    // The scale is global, so it is put back before the checks.
    Time::SetTimeScale(1);
    EXPECT_EQ(helps, 1);
    EXPECT_EQ(analytics->Count("reward_ad", "RewardedVideoAdRewardedEvent_hear_again"), 1);
}

TEST_F(AdsManagerTest, ARewardNotEarnedIsDroppedNeverGrantedLater) {
    OpenGate();
    int helps = 0;
    // Closed before the reward, and a show that failed: neither grants anything, at once or
    // when a later interstitial closes.
    mediation->rewardedReady = true;
    // The action is discarded when its ad closes without a reward event. Kept in a slot shared
    // with interstitials, it would run at the ShowAndClose below.
    ads->ShowRewardVideo([&] { ++helps; }, "");
    mediation->rewarded.hidden.Invoke("reward", AdInfo{});
    Frames(30);
    mediation->rewardedReady = true;
    // Adding 10 instead of 1 tells the two callbacks apart if one is wrongly granted: 1 means the
    // closed ad, 10 the failed one.
    ads->ShowRewardVideo([&] { helps += 10; }, "");
    mediation->rewarded.displayFailed.Invoke("reward", AdError{1, "boom"}, AdInfo{});
    Frames(30);
    EXPECT_EQ(helps, 0);
    // A failed display must also clear the showing state, although no hidden event follows it.
    EXPECT_FALSE(ads->FullScreenAdShowing());

    int runs = 0;
    ShowAndClose("next_level", &runs);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(helps, 0);
}

TEST_F(AdsManagerTest, AnEarnedRewardBelongsToItsOwnAdNotToALaterRequest) {
    mediation->rewardedReady = true;
    // The local counter second hides the fixture's SDK member of that name inside this test.
    int first = 0, second = 0;
    ads->ShowRewardVideo([&] { ++first; }, "");
    mediation->rewarded.rewardReceived.Invoke("reward", AdReward{}, AdInfo{});
    mediation->rewarded.hidden.Invoke("reward", AdInfo{});
    // Within the 0.2 s a second help is asked for and its ad closed early.
    mediation->rewardedReady = true;
    ads->ShowRewardVideo([&] { ++second; }, "");
    Frames(14);
    EXPECT_EQ(first, 0) << "its help waits while the next ad is over the screen";
    // This close does two things: it uncovers the screen, which releases the first ad's overdue
    // help, and it drops the second action, whose reward never came.
    mediation->rewarded.hidden.Invoke("reward", AdInfo{});
    Frames(2);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
}

TEST_F(AdsManagerTest, TheRectangleTimerLeavesResumeFromAdsToALaterAd) {
    OpenGate();
    ads->ShowMRECs();
    // Hiding the rectangle starts a 2 s timer that clears ResumeFromAds. The interstitial below
    // sets the flag again within those 2 s, so the old timer must not clear it when it runs out.
    ads->HideMRECs();
    mediation->interstitialReady = true;
    int runs = 0;
    ads->ShowAdUnit([&] { ++runs; }, "next_level");
    // 2.5 s is past the rectangle's 2 s, so its timer has had its chance while the interstitial is
    // still open.
    engine->StepSeconds(2.5);
    EXPECT_TRUE(AppOpenAdManager::ResumeFromAds) << "the interstitial is still on screen";
    mediation->interstitial.hidden.Invoke("inter", AdInfo{});
    EXPECT_FALSE(AppOpenAdManager::ResumeFromAds);
    ads->ShowMRECs();
    ads->HideMRECs();
    engine->StepSeconds(2.5);
    EXPECT_FALSE(AppOpenAdManager::ResumeFromAds) << "with no ad after it, the timer clears it";
}

TEST_F(AdsManagerTest, DisplayFailureStillRunsTheStepAndKeepsTheAppOpenAdQuiet) {
    OpenGate();
    mediation->interstitialReady = true;
    int runs = 0;
    ads->ShowAdUnit([&] { ++runs; }, "skip_click");
    mediation->interstitial.displayFailed.Invoke("inter", AdError{1, "boom"}, AdInfo{});
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(AppOpenAdManager::ResumeFromAds) << "stays set until the next hide";
    EXPECT_TRUE(Logged("Interstitial failed to display with error code: boom"));
    // Counted after the failure and before time moves, so the one extra load is the reload that
    // follows a failed display within 0.6 s.
    const int loads = mediation->Count("LoadInterstitial");
    engine->StepSeconds(0.6);
    EXPECT_EQ(mediation->Count("LoadInterstitial"), loads + 1);
}

TEST_F(AdsManagerTest, ACompletionThatAsksForAnotherAdKeepsIt) {
    OpenGate();
    mediation->interstitialReady = true;
    int inner = 0;
    // The step runs inside the close handler and stores a new completion there. A handler that
    // cleared its stored completion after calling it, instead of before, would wipe the inner one.
    ads->ShowAdUnit(
        [&] {
            mediation->interstitialReady = true;
            // The last argument lets this request past the interval that the first ad has just
            // started; without it the inner step would run at once as a missed time.
            ads->ShowAdUnit([&] { ++inner; }, "second", {}, true);
        },
        "first");
    mediation->interstitial.hidden.Invoke("inter", AdInfo{});
    EXPECT_EQ(mediation->Count("ShowInterstitial"), 2);
    EXPECT_EQ(inner, 0);
    mediation->interstitial.hidden.Invoke("inter", AdInfo{});
    EXPECT_EQ(inner, 1) << "the second completion was not dropped by the first close";
}

TEST_F(AdsManagerTest, RewardedNotReadyTellsTheChildAndDropsTheAction) {
    int helps = 0;
    // Being offline adds a second toast and changes the reported placement; the action is dropped
    // either way, as the second request shows with the network back.
    device->reachability = Reachability::NotReachable;
    ads->ShowRewardVideo([&] { ++helps; }, "");
    Frames(30);
    EXPECT_EQ(helps, 0);
    EXPECT_TRUE(Logged("Toast: Ads not ready yet!"));
    // Both are seen, one after the other.
    EXPECT_EQ(engine->toasts().Current().value_or(""), "Ads not ready yet!");
    // The toasts queue up, so the second becomes current after the first has had its time.
    Frames(120);
    EXPECT_EQ(engine->toasts().Current().value_or(""), "No internet connection!");
    EXPECT_EQ(analytics->Count("reward_ad", "RewardedVideoAdNotReady_InternetNotReady"), 1);
    device->reachability = Reachability::ViaLocalAreaNetwork;
    ads->ShowRewardVideo([&] { ++helps; }, "");
    EXPECT_EQ(analytics->Count("reward_ad", "RewardedVideoAdNotReady_InternetReady"), 1);
}

// Each format retries its load 2, 4, 8, 16, 32, 64, 64 s after failures in a row, and starts
// from 2 s again after a success.
TEST_F(AdsManagerTest, LoadFailuresBackOffPerFormat) {
    // Names the mediation call that counts as a retry, with the events that make that format fail
    // or succeed, so one loop can test them all.
    struct Format {
        const char* retried;
        std::function<void()> fail;
        std::function<void()> succeed;
    };
    auto& m = *mediation;
    const std::vector<Format> formats = {
        {"LoadInterstitial", [&] { m.interstitial.loadFailed.Invoke("inter", AdError{}); },
         [&] { m.interstitial.loaded.Invoke("inter", AdInfo{}); }},
        {"LoadRewardedAd", [&] { m.rewarded.loadFailed.Invoke("reward", AdError{}); },
         [&] { m.rewarded.loaded.Invoke("reward", AdInfo{}); }},
        {"CreateBanner",
         [&] {
             m.banner.loadFailed.Invoke("banner", AdError{3, "no fill"});
         },
         [&] { m.banner.loaded.Invoke("banner", AdInfo{}); }},
        {"CreateMRec", [&] { m.mrec.loadFailed.Invoke("mrec", AdError{}); },
         [&] { m.mrec.loaded.Invoke("mrec", AdInfo{}); }},
    };
    // Left pending, these first loads would be counted as retries and break the before + 1 check.
    engine->StepSeconds(3);  // the delayed first loads of rewarded, banner and rectangle
    for (const Format& f : formats) {
        SCOPED_TRACE(f.retried);
        std::vector<double> gaps;
        for (int i = 0; i < 7; ++i) {
            const size_t before = m.Times(f.retried).size();
            const double failedAt = Now();
            f.fail();
            // 70 s is longer than the longest gap of 64 s, so one retry falls inside each step and
            // the next failure starts from a settled state.
            engine->StepSeconds(70);
            auto times = m.Times(f.retried);
            ASSERT_EQ(times.size(), before + 1);
            // Retries happen on frame boundaries, a little after the exact delay, and rounding to
            // whole seconds removes that difference.
            gaps.push_back(std::round(times.back() - failedAt));
        }
        EXPECT_EQ(gaps, (std::vector<double>{2, 4, 8, 16, 32, 64, 64}));
        // The success resets this format's count: the next failure is retried after 2 s, where an
        // eighth in a row would wait 64 s.
        f.succeed();
        const size_t before = m.Times(f.retried).size();
        const double failedAt = Now();
        f.fail();
        engine->StepSeconds(3);
        ASSERT_EQ(m.Times(f.retried).size(), before + 1);
        EXPECT_EQ(std::round(m.Times(f.retried).back() - failedAt), 2);
    }
    // Seven failures in the loop and one after the success make 8. Events of the other formats are
    // not counted under this name.
    EXPECT_EQ(analytics->Count("banner_ad", "banner_load_fail"), 8);
    bool errorText = false;
    // Each matching event overwrites the result, so the last banner failure decides it.
    for (auto& e : analytics->events)
        if (e.Text("placement") == "banner_load_fail") errorText = e.Text("error") == "no fill";
    EXPECT_TRUE(errorText);
}

TEST_F(AdsManagerTest, RectangleShownTwiceHidesTheBannerOnce) {
    engine->StepSeconds(2.5);  // banner created and shown
    ASSERT_EQ(mediation->Count("ShowBanner"), 1);
    ads->HideMRECs();
    EXPECT_EQ(mediation->Count("HideMRec"), 0);
    EXPECT_EQ(mediation->Count("ShowBanner"), 1) << "nothing changes without a rectangle";

    ads->ShowMRECs();
    // The second call must change nothing. Hiding the banner again would make the count 2 and
    // leave show and hide out of step.
    ads->ShowMRECs();
    EXPECT_EQ(mediation->Count("ShowMRec"), 1);
    EXPECT_EQ(mediation->Count("HideBanner"), 1);
    EXPECT_TRUE(AppOpenAdManager::ResumeFromAds);

    ads->HideMRECs();
    EXPECT_EQ(mediation->Count("HideMRec"), 1);
    // One show from the start and one from closing the rectangle make 2.
    EXPECT_EQ(mediation->Count("ShowBanner"), 2);
    // The two steps lie on either side of the 2 s limit: at 1.9 s the flag is still set, at 2.1 s
    // it is cleared.
    engine->StepSeconds(1.9);
    EXPECT_TRUE(AppOpenAdManager::ResumeFromAds) << "quiet 2 s more after a rectangle";
    engine->StepSeconds(0.2);
    EXPECT_FALSE(AppOpenAdManager::ResumeFromAds);
}

TEST_F(AdsManagerTest, ImpressionsReachAnalyticsAndAttributionInOrder) {
    // The checks below show where each value goes: ad unit, format, network, placement and
    // revenue, in that order. The empty placement is still sent to attribution.
    AdInfo info{"inter", "INTER", "NetA", "", 0.0125};
    mediation->interstitial.revenuePaid.Invoke("inter", info);
    ASSERT_EQ(analytics->events.size(), 2u);
    EXPECT_EQ(analytics->events[0].name, "ad_impression");
    EXPECT_EQ(analytics->events[1].name, "ad_impression_abi");
    std::vector<std::string> names;
    for (auto& p : analytics->events[0].parameters) names.push_back(p.name);
    EXPECT_EQ(names, (std::vector<std::string>{"ad_platform", "ad_source", "ad_unit_name",
                                               "ad_format", "value", "currency"}));
    // Index 4 is "value" in the name list above. Analytics must get it as a double, since std::get
    // throws for another type, while attribution gets it as the text "0.0125".
    EXPECT_EQ(std::get<double>(analytics->events[0].parameters[4].value), 0.0125);
    EXPECT_EQ(analytics->events[0].Text("ad_platform"), "Mediator");

    ASSERT_EQ(attribution->revenues.size(), 1u);
    const AdRevenueRecord& r = attribution->revenues[0];
    EXPECT_EQ(r.mediationNetwork, "mediator_sdk");
    EXPECT_EQ(r.monetizationNetwork, "NetA");
    EXPECT_EQ(r.currency, "USD");
    using P = std::pair<std::string, std::string>;
    EXPECT_EQ(r.parameters, (std::vector<P>{{"ad_platform", "mediator"},
                                            {"ad_source", "NetA"},
                                            {"ad_unit_name", "inter"},
                                            {"ad_format", "INTER"},
                                            {"placement", ""},
                                            {"value", "0.0125"},
                                            {"currency", "USD"}}));

    // Analytics is reported before attribution, so its failure leaves the earlier revenue record
    // as the only one. The exception must be logged and go no further, or it would escape into the
    // SDK's callback.
    analytics->failLogging = true;
    EXPECT_NO_THROW(mediation->banner.revenuePaid.Invoke("banner", info));
    EXPECT_TRUE(Logged("Ad revenue report failed"));
    EXPECT_EQ(attribution->revenues.size(), 1u) << "the failure stops the rest of the report";
}

using AdsTestMode = ServicesFixture;

// Uses the bare fixture, so the manager under test is the one made here. In test mode even the
// reward is granted without an ad, and the rectangle request does not reach the SDK either.
TEST_F(AdsTestMode, CompletesAtOnceWithoutTheSdk) {
    auto sdk = std::make_shared<FakeMediationAds>();
    auto* debug = Make<AdsManager>("DebugAds", [&](AdsManager& a) {
        a.isDebug = true;
        a.sdk = sdk;
    });
    engine->store().SetInt("Rate", 1);
    int runs = 0;
    debug->ShowAdUnit([&] { ++runs; }, "play_click");
    debug->ShowRewardVideo([&] { ++runs; }, "");
    debug->ShowMRECs();
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(sdk->calls.empty());
}

}  // namespace

#include "platform/Settings.h"
#include "services/AdSettings.h"

namespace {

// Reads the real settings file from the source tree, so a malformed id or key put there fails this
// test.
TEST(AdSettingsTest, ShippedSettingsHaveTheSdkForms) {
    std::string error;
    auto settings =
        Settings::Load(std::string(GLYPHIE_SOURCE_DIR) + "/assets/settings.json", &error);
    ASSERT_TRUE(settings) << error;
    EXPECT_TRUE(AdSettings::From(*settings).Problems().empty());
}

TEST(AdSettingsTest, EachMalformedSettingIsNamedButTheKeyIsNot) {
    const std::string key(86, 'Q');
    std::string error;
    // The key is too short, the interstitial id has upper-case letters, the banner id has 15
    // characters instead of 16, and the app-open id has a dash where the backup id has a slash.
    // The other values are well formed, which leaves 4 problems, in this order.
    auto settings = Settings::Parse(
        R"({"MediationSdkKey": "short-secret", "InterstitialAdUnitId": "3F9A1C7E5B2D4A60",
            "RewardedAdUnitId": "8b4e2f1a9c7d3e05", "BannerAdUnitId": "c15d7a3e9f2b4c8",
            "MrecAdUnitId": "5e2a8c4f1b9d7e36",
            "BackupInterstitialAdUnitId": "ca-app-pub-4417085209361852/3071946628",
            "AppOpenAdUnitId": "ca-app-pub-4417085209361852-8524310957",
            "MediationProviderName": "X", "MediationAttributionCode": "x"})",
        "test", &error);
    ASSERT_TRUE(settings) << error;
    auto problems = AdSettings::From(*settings).Problems();
    ASSERT_EQ(problems.size(), 4u);
    EXPECT_NE(problems[0].find("MediationSdkKey"), std::string::npos);
    EXPECT_NE(problems[1].find("InterstitialAdUnitId"), std::string::npos);
    EXPECT_NE(problems[2].find("BannerAdUnitId"), std::string::npos);
    EXPECT_NE(problems[3].find("AppOpenAdUnitId"), std::string::npos);
    // A problem may name the setting but must not repeat the key's value.
    for (auto& p : problems) EXPECT_EQ(p.find("short-secret"), std::string::npos);
    EXPECT_TRUE(AdSettings::IsSdkKey(key));
}

}  // namespace
