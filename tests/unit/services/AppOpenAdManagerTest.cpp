/*
 * Drives AppOpenAdManager through loading, showing and returning to the foreground, with a fake
 * second SDK that records each load request and its callback. Answers and ad events are raised
 * from another thread, as the SDK does, and take effect when the next frame runs on the main
 * thread. The manager has to exist before Answer is called, because making it issues the first
 * request.
 */
#include <gtest/gtest.h>

#include <thread>

#include "services/RemoteConfigControl.h"
#include "unit/services/ServicesFixture.h"

namespace {

class AppOpenAdManagerTest : public ServicesFixture {
  protected:
    AppOpenAdManager* MakeAppOpen() {
        // The SDK and ids are set in this callback because the first load is already requested
        // when Make returns.
        return Make<AppOpenAdManager>("AppOpenAdManager", [&](AppOpenAdManager& m) {
            m.sdk = second;
            m.ID_TIER_1 = m.ID_TIER_2 = m.ID_TIER_3 = "ca-app-pub-0000000000000000/1111111111";
        });
    }
    // Answers the latest app-open load from the SDK's thread; the answer lands next frame.
    std::shared_ptr<FakeSecondAdSdk::AppOpen> Answer(bool fill) {
        auto ad = fill ? std::make_shared<FakeSecondAdSdk::AppOpen>() : nullptr;
        // Copied out of the list first, so the thread does not touch the request list, which grows
        // when a failure starts another load.
        auto done = second->appOpenRequests.back().done;
        std::thread([done, ad] {
            if (ad)
                done(ad, std::nullopt);
            else
                done(nullptr, AdError{3, "No fill"});
        }).join();
        Frames(1);
        return ad;
    }
    template <class Fn>
    void FromSdkThread(Fn fn) {
        // Joining first means that every event is raised, in order, before the frame that handles
        // them.
        std::thread(fn).join();
        Frames(1);
    }
};

TEST_F(AppOpenAdManagerTest, ThreeLoadFailuresEndAppOpenAdsForTheRun) {
    auto* aoa = MakeAppOpen();
    ASSERT_EQ(second->appOpenRequests.size(), 1u);
    EXPECT_EQ(second->appOpenRequests[0].orientation, ScreenOrientation::Portrait);
    Answer(false);
    Answer(false);
    Answer(false);
    // The first request and two retries make 3; the third failure starts no more, and even 120 s
    // later none has followed.
    EXPECT_EQ(second->appOpenRequests.size(), 3u);
    EXPECT_EQ(aoa->tierIndex, 1);
    EXPECT_TRUE(Logged("Failed to load the ad. (reason: No fill)"));
    engine->StepSeconds(120);
    EXPECT_EQ(second->appOpenRequests.size(), 3u);
    int runs = 0;
    aoa->ShowAdIfAvailable([&] { ++runs; });
    EXPECT_EQ(runs, 1);
}

TEST_F(AppOpenAdManagerTest, ColdStartCompletionRunsOnThePaidEventOnce) {
    auto* aoa = MakeAppOpen();
    auto ad = Answer(true);
    ASSERT_TRUE(aoa->IsAdAvailable());
    int runs = 0;
    aoa->ShowAdIfAvailable([&] {
        ++runs;
        // Mirrors the loading hand-over, which ends the cold start by clearing isStart.
        aoa->isStart = false;
    });
    EXPECT_EQ(ad->shows, 1);
    EXPECT_EQ(runs, 0);
    FromSdkThread([ad] {
        ad->onPresented.Invoke();
        ad->onImpression.Invoke();
        ad->onPaid.Invoke(AdValue{"USD", 8000});
    });
    EXPECT_EQ(runs, 1) << "the menu may go live behind the ad";
    EXPECT_TRUE(aoa->isShowingAd);
    EXPECT_TRUE(Logged("Received paid event. (currency: USD, value: 8000"));
    // The dismissal must not run the completion again, as the paid event has used it up; what it
    // does is end the showing state and start the next load.
    FromSdkThread([ad] { ad->onDismissed.Invoke(); });
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(aoa->isShowingAd);
    EXPECT_EQ(second->appOpenRequests.size(), 2u) << "a new load cycle";
}

TEST_F(AppOpenAdManagerTest, ReturnToTheForegroundFollowsTheFlags) {
    auto* aoa = MakeAppOpen();
    auto ad = Answer(true);
    // Pausing and resuming stands for leaving the app and coming back. The same loaded ad is there
    // all along, so each 0 below comes from a flag and not from a missing ad.
    engine->Pause(true);
    engine->Pause(false);
    EXPECT_EQ(ad->shows, 0) << "the loading screen has not finished";

    aoa->isStart = false;
    AppOpenAdManager::ResumeFromAds = true;
    engine->Pause(true);
    engine->Pause(false);
    EXPECT_EQ(ad->shows, 0) << "back from another ad";

    AppOpenAdManager::ResumeFromAds = false;
    engine->Pause(true);
    engine->Pause(false);
    EXPECT_EQ(ad->shows, 1);
}

TEST_F(AppOpenAdManagerTest, RemoteSwitchAndTestModeCompleteAtOnce) {
    auto* aoa = MakeAppOpen();
    auto ad = Answer(true);
    auto* rc = Make<RemoteConfigControl>("RemoteConfigControl", [](RemoteConfigControl&) {});
    rc->appOpenAds = 0;
    int runs = 0;
    aoa->ShowAdIfAvailable([&] { ++runs; });
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(ad->shows, 0);
    // Moved off 0 so that the remote switch no longer explains the result, and the second
    // completion is down to test mode.
    rc->appOpenAds = 2;
    MakeAds();
    ads->isDebug = true;
    aoa->ShowAdIfAvailable([&] { ++runs; });
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(ad->shows, 0);
}

TEST_F(AppOpenAdManagerTest, FailedPresentRunsTheCompletionAndLoadsAgain) {
    auto* aoa = MakeAppOpen();
    auto ad = Answer(true);
    int runs = 0;
    aoa->ShowAdIfAvailable([&] { ++runs; });
    FromSdkThread([ad] { ad->onFailedToPresent.Invoke(AdError{1, "gone"}); });
    EXPECT_EQ(runs, 1);
    // An ad that failed to present is discarded rather than offered again, and a second load
    // request replaces it.
    EXPECT_FALSE(aoa->IsAdAvailable());
    EXPECT_EQ(second->appOpenRequests.size(), 2u);
}

}  // namespace
