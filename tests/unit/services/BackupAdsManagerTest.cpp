/*
 * Checks the second SDK's interstitial, which AdsManager turns to when mediation has none ready.
 * The fixture opens the gate and leaves mediation empty, so a ShowAdUnit call leads to the backup.
 * Closing, failing and loading are raised on another thread and handled in the next frame, and the
 * backup shares the interval and ResumeFromAds with the other ads.
 */
#include <gtest/gtest.h>

#include <thread>

#include "unit/services/ServicesFixture.h"

namespace {

// Raises an SDK event the way the second SDK does: from a thread of its own.
template <class Fn>
void FromSdkThread(Fn fn) {
    // The event has been raised by the time this returns, but no frame has run, so a caller can
    // still check the state before the main thread handles it.
    std::thread(fn).join();
}

class BackupAdsManagerTest : public ServicesFixture {
  protected:
    void SetUp() override {
        ServicesFixture::SetUp();
        AppOpenAdManager::ResumeFromAds = false;
        MakeAds();
        InitialiseSdk();
        OpenGate();
    }
    FakeSecondAdSdk::Interstitial& Backup() { return *second->Latest(); }
};

TEST_F(BackupAdsManagerTest, StandsInWhenMediationHasNoneUnderTheSameInterval) {
    ASSERT_EQ(second->initializations, 1);
    ASSERT_EQ(Backup().loads, 1);
    Backup().loaded = true;
    int runs = 0;
    ads->ShowAdUnit([&] { ++runs; }, "play_click");
    EXPECT_EQ(Backup().shows, 1);
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(AppOpenAdManager::ResumeFromAds);
    // The interval starts when the ad shows, not when it closes.
    EXPECT_FALSE(ads->doneAdsInterval);

    // Backup() gives the newest interstitial, which is another object after the reload, so the
    // shown one is held here.
    auto* shown = &Backup();
    FromSdkThread([shown] { shown->onClosed.Invoke(); });
    EXPECT_EQ(runs, 0) << "handled on the main thread only";
    Frames(1);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(AppOpenAdManager::ResumeFromAds);

    ads->ShowAdUnit([&] { ++runs; }, "play_click");
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(Logged("miss time"));
    engine->StepSeconds(0.6);
    EXPECT_EQ(second->interstitials.size(), 2u) << "a fresh interstitial replaces the shown one";
    EXPECT_TRUE(shown->destroyed);
    engine->StepSeconds(25);
    EXPECT_TRUE(ads->doneAdsInterval);
    EXPECT_EQ(analytics->events.size(), 0u) << "the backup reports nothing";
}

TEST_F(BackupAdsManagerTest, IgnoringTheIntervalDoesNotBypassTheBackupsOwnCheck) {
    Backup().loaded = true;
    ads->doneAdsInterval = false;
    int runs = 0;
    // The last argument skips AdsManager's interval check, but the backup reads doneAdsInterval
    // itself and refuses, so the step runs at once.
    ads->ShowAdUnit([&] { ++runs; }, "play_click", {}, true);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(Backup().shows, 0);
}

TEST_F(BackupAdsManagerTest, FailedShowRunsTheStepButLeavesAppOpenQuiet) {
    Backup().loaded = true;
    int runs = 0;
    ads->ShowAdUnit([&] { ++runs; }, "play_click");
    auto* shown = &Backup();
    FromSdkThread([shown] { shown->onFailedToShow.Invoke(AdError{1, "gone"}); });
    Frames(1);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(AppOpenAdManager::ResumeFromAds);
}

TEST_F(BackupAdsManagerTest, LoadFailuresFromTheSdkThreadBackOff) {
    std::vector<double> gaps;
    for (int i = 0; i < 7; ++i) {
        auto* current = &Backup();
        // A new object in the list marks the retry. The loop steps single frames to time it and
        // gives up after 100 s, well beyond the longest gap of 64 s.
        const size_t before = second->interstitials.size();
        const double failedAt = Now();
        FromSdkThread([current] { current->onFailedToLoad.Invoke(AdError{3, "no fill"}); });
        while (second->interstitials.size() == before && Now() - failedAt < 100) Frames(1);
        gaps.push_back(std::round(Now() - failedAt));
    }
    EXPECT_EQ(gaps, (std::vector<double>{2, 4, 8, 16, 32, 64, 64}));
    auto* current = &Backup();
    FromSdkThread([current] { current->onLoaded.Invoke(); });
    Frames(1);
    EXPECT_EQ(backup->interstitialRetryAttempt, 0);
}

}  // namespace
