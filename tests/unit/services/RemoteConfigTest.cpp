/*
 * Checks where remote settings get their values and when they are fetched. Built-in defaults give
 * way to values stored by an earlier run, and those to fetched ones, but only after a successful
 * fetch. The fakes hold callbacks back until a test answers them, so each outcome and its timing
 * can be chosen. The last two tests cover the dependency checks that come before a fetch.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "fakes/FakeRemoteConfig.h"
#include "services/CloudServicesManager.h"
#include "services/RemoteConfigControl.h"
#include "unit/services/ServicesFixture.h"

namespace {

// Fractions are cut towards zero, so -1.5 gives -1. Values beyond int are clamped and NaN becomes
// 0, because a plain cast of those is undefined behaviour in C++.
TEST(RemoteConfigValues, WholeNumbersAreTruncatedAndBounded) {
    struct Case {
        double in;
        int out;
    };
    const Case cases[] = {{60, 60},          {60.9, 60},
                          {-1.5, -1},        {0, 0},
                          {1e20, INT_MAX},   {-1e20, INT_MIN},
                          {std::nan(""), 0}, {std::numeric_limits<double>::infinity(), INT_MAX}};
    for (const Case& c : cases) EXPECT_EQ(RemoteConfigControl::ToWhole(c.in), c.out) << c.in;
}

class RemoteConfigTest : public ServicesFixture {
  protected:
    void SetUp() override {
        // The base comes first: Make creates a game object and needs the engine running.
        ServicesFixture::SetUp();
        rc = Make<RemoteConfigControl>("RemoteConfigControl",
                                       [&](RemoteConfigControl& r) { r.remoteConfig = service; });
    }
    // Answers the most recent fetch only, so InitializeRemoteConfig must have run before. Set
    // service->fetched and service->info first, since they are read while the result is handled.
    void FinishFetch(FetchTaskStatus task) {
        auto done = service->fetches.back();
        done(task);
        Frames(1);  // handed to the main thread
        Frames(1);  // activation's answer
    }
    std::shared_ptr<FakeRemoteConfig> service = std::make_shared<FakeRemoteConfig>();
    RemoteConfigControl* rc = nullptr;
};

TEST_F(RemoteConfigTest, BuiltInDefaultsUntilStartThenStoredThenFetched) {
    EXPECT_EQ(rc->ads_interval_android, 25);
    EXPECT_EQ(rc->appOpenAds, 1);
    // Differs from the built-in 25, so the source of the value is visible. The stored 60 also has
    // to be passed to the service as its default.
    engine->store().SetInt("ads_interval_android", 60);
    rc->InitializeRemoteConfig();
    EXPECT_EQ(rc->ads_interval_android, 60) << "the value fetched on an earlier run";
    using D = std::vector<std::pair<std::string, double>>;
    EXPECT_EQ(service->defaults,
              (D{{"appOpenAds", 1}, {"time_load_startapp", 6}, {"ads_interval_android", 60}}));
    ASSERT_EQ(service->cacheLifetimes, std::vector<double>{0});
    EXPECT_TRUE(Logged("Fetching data..."));

    // 45.7 shows the truncation to 45, and time_load_startapp is left out to show that its default
    // of 6 survives.
    service->fetched = {{"ads_interval_android", 45.7}, {"appOpenAds", 0}};
    service->info.lastFetchStatus = LastFetchStatus::Success;
    int done = 0;
    rc->OnFetchDone = [&] { ++done; };
    FinishFetch(FetchTaskStatus::Completed);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(Logged("Fetch completed successfully!"));
    EXPECT_TRUE(Logged("Remote data loaded and ready (last fetch time"));
    EXPECT_EQ(rc->ads_interval_android, 45);
    EXPECT_EQ(rc->appOpenAds, 0);
    EXPECT_EQ(rc->time_load_startapp, 6) << "a key the server lacks keeps its default";
    EXPECT_TRUE(rc->isDataFetched);
    // Stored as well, so the next run starts from the fetched values instead of the built-in ones.
    EXPECT_EQ(engine->store().GetInt("ads_interval_android"), 45);
    EXPECT_EQ(engine->store().GetInt("appOpenAds"), 0);
}

// A task that completed is not enough: with the status still Pending it is treated like the
// failures. Each round offers 5 for the interval, which must never replace 25.
TEST_F(RemoteConfigTest, FailedFetchesKeepTheValuesAndSayWhy) {
    struct Case {
        FetchTaskStatus task;
        LastFetchStatus status;
        FetchFailureReason reason;
        const char* line;
    };
    const Case cases[] = {
        {FetchTaskStatus::Faulted, LastFetchStatus::Failure, FetchFailureReason::Throttled,
         "Fetch throttled until "},
        {FetchTaskStatus::Faulted, LastFetchStatus::Failure, FetchFailureReason::Error,
         "Fetch failed for unknown reason"},
        {FetchTaskStatus::Completed, LastFetchStatus::Pending, FetchFailureReason::None,
         "Latest Fetch call still pending."},
        {FetchTaskStatus::Canceled, LastFetchStatus::Failure, FetchFailureReason::Other,
         "Fetch canceled."},
    };
    int done = 0;
    rc->OnFetchDone = [&] { ++done; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        rc->InitializeRemoteConfig();
        service->fetched = {{"ads_interval_android", 5}};
        service->info.lastFetchStatus = c.status;
        service->info.lastFetchFailureReason = c.reason;
        // Marks the log for each round, so a line from an earlier case cannot satisfy this one.
        const size_t from = Log::MemorySize();
        FinishFetch(c.task);
        EXPECT_TRUE(Log::Contains(c.line, from));
        EXPECT_EQ(rc->ads_interval_android, 25);
        EXPECT_FALSE(rc->isDataFetched);
    }
    // The callback runs after failures too, once per fetch, so whoever waits for it is not left
    // hanging.
    EXPECT_EQ(done, 4);
    EXPECT_EQ(service->activations, 0);
}

TEST_F(RemoteConfigTest, DependenciesAreCheckedOnceASecondUntilAvailable) {
    auto* cloud = Make<CloudServicesManager>(
        "CloudServicesManager", [&](CloudServicesManager& c) { c.provider = analytics; });
    EXPECT_EQ(analytics->checks.size(), 1u);
    // Checks start at about 0, 1 and 2 seconds; the extra 0.05 keeps the third from depending on
    // rounding.
    engine->StepSeconds(2.05);
    EXPECT_EQ(analytics->checks.size(), 3u) << "a check starts while another is running";
    // Answered out of step on purpose: one refusal, then two successes that were both already
    // under way.
    analytics->checks[0](DependencyStatus::UnavailableUpdating);
    Frames(1);
    EXPECT_TRUE(Logged("UnavailableUpdating"));
    EXPECT_FALSE(cloud->isInitialized);
    analytics->checks[1](DependencyStatus::Available);
    analytics->checks[2](DependencyStatus::Available);
    Frames(1);
    EXPECT_TRUE(cloud->isInitialized);
    EXPECT_EQ(service->cacheLifetimes.size(), 2u) << "both successes start a fetch";
    engine->StepSeconds(5);
    EXPECT_EQ(analytics->checks.size(), 3u) << "no check after success";
}

TEST_F(RemoteConfigTest, MissingDependenciesStopAfterSixtyChecks) {
    Make<CloudServicesManager>("CloudServicesManager",
                               [&](CloudServicesManager& c) { c.provider = analytics; });
    // Seventy seconds is longer than the limit of sixty checks, so a check too many would show.
    for (int s = 0; s < 70; ++s) {
        engine->StepSeconds(1);
        // Each callback is emptied before it is called, so it is answered once, while its entry
        // stays and the size still counts all checks made.
        for (auto& check : analytics->checks)
            if (check) std::exchange(check, nullptr)(DependencyStatus::UnavailableMissing);
    }
    EXPECT_EQ(analytics->checks.size(), 60u);
    EXPECT_TRUE(service->cacheLifetimes.empty());
    EXPECT_EQ(rc->ads_interval_android, 25);
}

}  // namespace
