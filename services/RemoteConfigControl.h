#pragma once

#include <functional>
#include <memory>

#include "framework/Singleton.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/services/IRemoteConfigService.h"

// The three remotely configured values the ad controllers read, cached in the key-value store
// and refreshed once per run. In force: the built-in defaults until remote configuration
// starts, then the stored values, then the fetched ones.
// Set when the object is created, without a duplicate check: a newer one replaces it.
class RemoteConfigControl : public Singleton<RemoteConfigControl, SecondInstance::Replaces> {
  public:
    static constexpr int kDefaultAppOpenAds = 1;
    static constexpr int kDefaultTimeLoadStartApp = 6;
    static constexpr int kDefaultAdsInterval = 25;

    std::shared_ptr<IRemoteConfigService> remoteConfig;

    // Run after every fetch attempt, whatever its outcome.
    std::function<void()> OnFetchDone;
    bool isDataFetched = false;
    int appOpenAds = kDefaultAppOpenAds;
    int time_load_startapp = kDefaultTimeLoadStartApp;
    int ads_interval_android = kDefaultAdsInterval;
    bool isRemoteConfigInitialized = false;

    void InitializeRemoteConfig();
    void FetchDataAsync();
    void FetchComplete(FetchTaskStatus task);
    void ReflectProperties();
    void SaveData();
    void LoadData();

    // A fetched number as the whole number the app keeps: truncated toward zero, limited to
    // the int range (NaN gives 0).
    static int ToWhole(double value);
};
