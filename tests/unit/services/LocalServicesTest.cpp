/*
 * Runs the same controllers on the local services instead of fakes: a simulated ad network,
 * analytics and attribution logs kept as JSON lines, and remote configuration fetched over HTTP. A
 * test first chooses which ad slot has fill, then calls Wire to build the controllers, then lets
 * time pass for the loads. Answers from the services' own threads reach the controllers through
 * the dispatcher, so they need a frame to arrive. The last tests check the configuration parser
 * and the SDK key's form on their own.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/Files.h"
#include "platform/services/MainThread.h"
#include "platform/services/local/LocalAnalytics.h"
#include "platform/services/local/LocalAttribution.h"
#include "platform/services/local/LocalDevice.h"
#include "platform/services/local/LocalRemoteConfig.h"
#include "platform/services/local/LocalServices.h"
#include "services/CloudServicesManager.h"
#include "services/RemoteConfigControl.h"
#include "testkit/server/ContentServer.h"
#include "unit/services/ServicesFixture.h"

namespace {

// The controllers on our own local services, whose second SDK and analytics provider answer
// from a worker thread (run these under ThreadSanitizer too).
class LocalServicesTest : public ServicesFixture {
  protected:
    void SetUp() override {
        ServicesFixture::SetUp();
        LocalServicesOptions o;
        o.dataDir = dir.Path();
        o.packageId = "com.glyphie.abc";
        o.displayName = "Glyphie ABC";
        // The tests that fetch configuration replace this address with their own content server's
        // through SetUrl.
        o.remoteConfigUrl = "http://127.0.0.1:9/remote_config.json";
        o.assumeReachable = true;
        // No slot has an ad unless the test gives it one, so the ad that shows is known in
        // advance.
        o.adFill = AdFill::None;
        // Explains the waits in the tests: after 0.6 s a load begun at once has been answered.
        o.adLoadDelay = 0.5;
        local = LocalServices::Create(o);
    }
    void Wire() {
        // Lets go of the fixture's fake, since the controllers made below talk to the local
        // services.
        mediation.reset();
        analyticsManager = Make<AnalyticsManager>(
            "AnalyticsManager", [&](AnalyticsManager& a) { a.analytics = local->analytics; });
        backup = Make<BackupAdsManager>("BackupAdsManager", [&](BackupAdsManager& b) {
            b.sdk = local->ads;
            b.adUnitId = "ca-app-pub-0000000000000000/0000000000";
        });
        // The same local->ads object serves as the mediation SDK here and as the second SDK for
        // the backup and app-open managers.
        ads = Make<AdsManager>("AdsManager", [&](AdsManager& a) {
            a.sdk = local->ads;
            a.attribution = local->attribution;
            a.analytics = local->analytics;
            a.device = local->device;
            // 86 characters is the length a well-formed key must have.
            a.MediationSdkKey = std::string(86, 'k');
            a.InterstitialAdUnitId = "inter";
            a.RewardedAdUnitId = "reward";
            a.BannerAdUnitId = "banner";
            a.MrecAdUnitId = "mrec";
            a.mediationProviderName = "GlyphieMediation";
            a.attributionMediationCode = "glyphie_mediation_sdk";
        });
        appOpen = Make<AppOpenAdManager>("AppOpenAdManager", [&](AppOpenAdManager& m) {
            m.sdk = local->ads;
            m.ID_TIER_1 = "ca-app-pub-0000000000000000/1111111111";
        });
    }
    std::vector<nlohmann::json> Lines(const std::string& file) {
        std::vector<nlohmann::json> out;
        std::ifstream in(dir / file);
        // parse throws on a malformed line, so a damaged log fails the test instead of being
        // skipped. A file that does not exist gives an empty list.
        for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
        return out;
    }

    // Members are destroyed in reverse order, so the fixture gives up its hold on the services
    // before the directory object goes.
    TempDir dir;
    std::shared_ptr<LocalServices> local;
    AppOpenAdManager* appOpen = nullptr;
};

TEST_F(LocalServicesTest, BackupInterstitialShowsOverTheAppAndClosesThroughTheDispatcher) {
    local->ads->SetFill(AdSlot::Backup, AdFill::Ready);
    Wire();
    OpenGate();
    engine->StepSeconds(1);
    ASSERT_TRUE(backup->interstitialAd && backup->interstitialAd->IsLoaded());
    int runs = 0;
    // Mediation has no fill, so the request falls through to the backup, the one slot that was
    // made ready.
    ads->ShowAdUnit([&] { ++runs; }, "play_click");
    EXPECT_EQ(local->ads->ShownAd(), "BackupInterstitialAd");
    ASSERT_TRUE(local->ads->CloseShownAd());
    EXPECT_EQ(runs, 0) << "the closed event comes from the SDK's thread";
    Frames(1);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(local->ads->ShownAd(), "");
}

TEST_F(LocalServicesTest, AppOpenAdLetsTheColdStartGoOnWhenPaid) {
    local->ads->SetFill(AdSlot::AppOpen, AdFill::Ready);
    Wire();
    engine->StepSeconds(0.6);
    ASSERT_TRUE(appOpen->IsAdAvailable());
    int runs = 0;
    appOpen->ShowAdIfAvailable([&] { ++runs; });
    EXPECT_EQ(local->ads->ShownAd(), "AppOpenAd");
    // No one closes the ad in these frames: the completion comes from the paid event while the ad
    // is still up.
    Frames(3);
    EXPECT_EQ(runs, 1) << "paid before it is dismissed";
    EXPECT_EQ(local->ads->ShownAd(), "AppOpenAd");
    local->ads->CloseShownAd();
    // Dismissal also comes from the SDK's thread and is handled in a later frame; it must not run
    // the completion a second time.
    Frames(2);
    EXPECT_FALSE(appOpen->isShowingAd);
    EXPECT_EQ(runs, 1);
}

TEST_F(LocalServicesTest, RewardedAdGrantsAfterItsCountdownAndReportsRevenue) {
    local->ads->SetFill(AdSlot::Rewarded, AdFill::Ready);
    local->ads->rewardSeconds = 3;
    Wire();
    // The first rewarded load starts with a delay of its own, on top of the 0.5 s that the load
    // takes.
    engine->StepSeconds(1.5);
    int helps = 0;
    ads->ShowRewardVideo([&] { ++helps; }, "fifty");
    ASSERT_EQ(local->ads->ShownAd(), "RewardedAd");
    // 2.5 s is short of the 3 s countdown. The next step brings the total to 4 s, which covers the
    // countdown, the ad closing itself and the 0.2 s wait before the help.
    engine->StepSeconds(2.5);
    EXPECT_EQ(helps, 0);
    engine->StepSeconds(1.5);
    EXPECT_EQ(helps, 1);
    EXPECT_EQ(local->ads->ShownAd(), "") << "closes by itself after the reward";
    auto lines = Lines("analytics.jsonl");
    bool impression = false, rewarded = false;
    for (auto& l : lines) {
        // Each impression overwrites the result, so the last one written must carry the 0.021.
        if (l["name"] == "ad_impression") impression = l["parameters"]["value"] == 0.021;
        if (l["name"] == "reward_ad" &&
            l["parameters"]["placement"] == "RewardedVideoAdRewardedEvent_fifty")
            rewarded = true;
    }
    EXPECT_TRUE(impression);
    EXPECT_TRUE(rewarded);
    auto attribution = Lines("attribution.jsonl");
    // Has to stop the test here, because front() on an empty vector is undefined.
    ASSERT_FALSE(attribution.empty());
    EXPECT_EQ(attribution.front()["name"], "af_rewarded_logicgame");
}

TEST_F(LocalServicesTest, ARewardedAdClosedEarlyGrantsNothing) {
    local->ads->SetFill(AdSlot::Rewarded, AdFill::Ready);
    Wire();
    engine->StepSeconds(1.5);
    int helps = 0;
    ads->ShowRewardVideo([&] { ++helps; }, "");
    engine->StepSeconds(1);
    local->ads->CloseShownAd();
    // Long enough for a countdown that kept running after the close to show itself as a late
    // grant.
    engine->StepSeconds(10);
    EXPECT_EQ(helps, 0);
}

TEST_F(LocalServicesTest, RemoteConfigurationArrivesOverHttp) {
    TempDir root;
    // Covers a number, a number written as text and an entry that is neither, which must not spoil
    // the other two.
    Files::WriteAllBytes(root / "remote_config.json",
                         R"({"ads_interval_android": 60, "appOpenAds": "0", "extra": [1]})");
    ContentServer server(root.Path());
    // Port 0 asks the system for a free port, so the address is known only after the server
    // starts.
    ASSERT_GT(server.Start(0), 0);
    // Set before the controllers are made, because the test never asks for a fetch itself:
    // building the two controllers below is what starts it.
    local->remoteConfig->SetUrl(server.BaseUrl() + "remote_config.json");
    auto* rc = Make<RemoteConfigControl>("RemoteConfigControl", [&](RemoteConfigControl& r) {
        r.remoteConfig = local->remoteConfig;
    });
    Make<CloudServicesManager>("CloudServicesManager",
                               [&](CloudServicesManager& c) { c.provider = local->analytics; });
    // The answer comes from a real thread, so the number of frames it takes varies. The limit of
    // 600 turns a lost answer into a failed check instead of an endless loop.
    for (int i = 0; i < 600 && !rc->isDataFetched; ++i) Frames(1);
    ASSERT_TRUE(rc->isDataFetched);
    EXPECT_EQ(rc->ads_interval_android, 60);
    EXPECT_EQ(rc->appOpenAds, 0);
    // The document has no such key, so the controller's default of 6 stays.
    EXPECT_EQ(rc->time_load_startapp, 6);
    // The fetched value is also written to the store, under the same key.
    EXPECT_EQ(engine->store().GetInt("ads_interval_android"), 60);
}

TEST_F(LocalServicesTest, RemoteConfigurationFailuresAreReported) {
    TempDir root;
    Files::WriteAllBytes(root / "remote_config.json", "not json");
    ContentServer server(root.Path());
    ASSERT_GT(server.Start(0), 0);
    struct Case {
        std::string path;
        const char* line;
    };
    // One document cannot be found and the other is found but is not JSON; both must end in the
    // same status and reason.
    const Case cases[] = {{"missing.json", "Fetch failed for unknown reason"},
                          {"remote_config.json", "Fetch failed for unknown reason"}};
    for (const Case& c : cases) {
        local->remoteConfig->SetUrl(server.BaseUrl() + c.path);
        // Empty until the callback has run, which tells "no answer yet" from an answer that
        // reports a failure.
        std::optional<FetchTaskStatus> task;
        // The answer comes on the service's thread: taken over on the main thread, as the app
        // does.
        local->remoteConfig->FetchAsync(
            0, OnMainThread<FetchTaskStatus>(engine->dispatcher(),
                                             [&](FetchTaskStatus t) { task = t; }));
        for (int i = 0; i < 600 && !task; ++i) Frames(1);
        ASSERT_TRUE(task) << c.path;
        EXPECT_EQ(*task, FetchTaskStatus::Faulted);
        EXPECT_EQ(local->remoteConfig->Info().lastFetchStatus, LastFetchStatus::Failure);
        EXPECT_EQ(local->remoteConfig->Info().lastFetchFailureReason, FetchFailureReason::Error);
    }
}

TEST(RemoteConfigDocument, KeepsNumbersAndNumericTexts) {
    using M = std::map<std::string, double>;
    // The text "7" becomes the number 7, while "x" and true are left out without rejecting the
    // document.
    EXPECT_EQ(LocalRemoteConfig::ParseDocument(R"({"a": 60, "b": "7", "c": "x", "d": true})"),
              (M{{"a", 60}, {"b", 7}}));
    // "nan" is not a finite number, "1e400" is too large for a double and "" holds no number. The
    // document itself is valid, so the result is an empty map, unlike the two below, which give no
    // map at all.
    EXPECT_EQ(LocalRemoteConfig::ParseDocument(R"({"a": "nan", "b": "1e400", "c": ""})"), M{});
    EXPECT_FALSE(LocalRemoteConfig::ParseDocument("[1, 2]"));
    EXPECT_FALSE(LocalRemoteConfig::ParseDocument("{oops"));
}

TEST(SimulatedAdNetworkKey, ChecksTheSdkKeysForm) {
    // 80 letters and the 6 characters after them make 86, and show that dashes, underscores,
    // digits and capitals are accepted.
    EXPECT_TRUE(SimulatedAdNetwork::IsWellFormedSdkKey(std::string(80, 'a') + "-_09ZZ"));
    EXPECT_FALSE(SimulatedAdNetwork::IsWellFormedSdkKey(std::string(85, 'a')));
    // 85 letters and "!" have the right length, so it is the character that is refused; the line
    // above fails on length alone.
    EXPECT_FALSE(SimulatedAdNetwork::IsWellFormedSdkKey(std::string(85, 'a') + "!"));
}

}  // namespace
