/*
 * Keeps three ad settings in step between the key-value store and the remote configuration
 * service. InitializeRemoteConfig loads the stored values, offers them to the service as defaults
 * and starts a fetch. The answer reaches FetchComplete, and on success an activation follows whose
 * callback calls ReflectProperties to copy the new values into the fields and save them for the
 * next run. Callbacks from the service pass through the engine's dispatcher and hold a Ref, so
 * they do nothing once this object is gone.
 */
#include "services/RemoteConfigControl.h"

#include <climits>
#include <cmath>

#include "platform/Engine.h"
#include "platform/KeyValueStore.h"
#include "platform/LocalClock.h"
#include "platform/Log.h"
#include "platform/services/MainThread.h"
#include "services/ServiceKeys.h"

int RemoteConfigControl::ToWhole(double value) {
    // NaN has to be caught first: it fails both comparisons below and would reach the cast.
    if (std::isnan(value)) return 0;
    const double t = std::trunc(value);
    // Limits are applied before the cast, because converting a double outside the int range is
    // undefined behaviour. For example, 3e9 gives INT_MAX, while -2.7 is truncated to -2.
    if (t >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (t <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(t);
}

void RemoteConfigControl::LoadData() {
    auto& store = Engine::Current()->store();
    appOpenAds = store.GetInt(ServiceKeys::kAppOpenAds, kDefaultAppOpenAds);
    time_load_startapp = store.GetInt(ServiceKeys::kTimeLoadStartApp, kDefaultTimeLoadStartApp);
    ads_interval_android = store.GetInt(ServiceKeys::kAdsIntervalAndroid, kDefaultAdsInterval);
}

void RemoteConfigControl::SaveData() {
    auto& store = Engine::Current()->store();
    store.SetInt(ServiceKeys::kAppOpenAds, appOpenAds);
    store.SetInt(ServiceKeys::kTimeLoadStartApp, time_load_startapp);
    store.SetInt(ServiceKeys::kAdsIntervalAndroid, ads_interval_android);
}

void RemoteConfigControl::InitializeRemoteConfig() {
    LoadData();
    // The defaults are the values LoadData has just read, not the built-in constants, so the load
    // has to come first.
    if (remoteConfig)
        remoteConfig->SetDefaults({{ServiceKeys::kAppOpenAds, appOpenAds},
                                   {ServiceKeys::kTimeLoadStartApp, time_load_startapp},
                                   {ServiceKeys::kAdsIntervalAndroid, ads_interval_android}});
    Log::Info("RemoteConfig configured and ready!");
    isRemoteConfigInitialized = true;
    FetchDataAsync();
}

void RemoteConfigControl::FetchDataAsync() {
    Log::Info("Fetching data...");
    if (!remoteConfig) {
        // Without a service the attempt still goes through FetchComplete, so OnFetchDone runs and
        // its listener is not left waiting.
        FetchComplete(FetchTaskStatus::Faulted);
        return;
    }
    Ref<RemoteConfigControl> self(this);
    remoteConfig->FetchAsync(0, OnMainThread<FetchTaskStatus>(Engine::Current()->dispatcher(),
                                                              [self](FetchTaskStatus task) {
                                                                  if (auto* rc = self.get())
                                                                      rc->FetchComplete(task);
                                                              }));
}

void RemoteConfigControl::FetchComplete(FetchTaskStatus task) {
    if (task == FetchTaskStatus::Canceled)
        Log::Info("Fetch canceled.");
    else if (task == FetchTaskStatus::Faulted)
        Log::Info("Fetch encountered an error.");
    else
        Log::Info("Fetch completed successfully!");

    // The task status only picks the log line above; what happens next depends on the status the
    // service itself reports.
    const ConfigInfo info = remoteConfig ? remoteConfig->Info() : ConfigInfo{};
    switch (info.lastFetchStatus) {
        case LastFetchStatus::Success: {
            Ref<RemoteConfigControl> self(this);
            // The time is copied because info is a local that is gone when a later activation
            // callback runs.
            const LocalDateTime fetchTime = info.fetchTime;
            remoteConfig->ActivateAsync(
                OnMainThread<>(Engine::Current()->dispatcher(), [self, fetchTime] {
                    RemoteConfigControl* rc = self.get();
                    if (!rc) return;
                    Log::Info("Remote data loaded and ready (last fetch time " +
                              Engine::Current()->clock().DefaultText(fetchTime) + ").");
                    rc->ReflectProperties();
                }));
            break;
        }
        case LastFetchStatus::Failure:
            if (info.lastFetchFailureReason == FetchFailureReason::Throttled)
                Log::Info("Fetch throttled until " +
                          Engine::Current()->clock().DefaultText(info.throttledEndTime));
            else if (info.lastFetchFailureReason == FetchFailureReason::Error)
                Log::Info("Fetch failed for unknown reason");
            break;
        case LastFetchStatus::Pending:
            Log::Info("Latest Fetch call still pending.");
            break;
    }
    // This does not wait for the activation callback, so a listener may still see the earlier
    // values. isDataFetched turns true only after the new ones are in the fields.
    if (OnFetchDone) OnFetchDone();
}

void RemoteConfigControl::ReflectProperties() {
    if (!remoteConfig) return;
    appOpenAds = ToWhole(remoteConfig->GetDouble(ServiceKeys::kAppOpenAds));
    time_load_startapp = ToWhole(remoteConfig->GetDouble(ServiceKeys::kTimeLoadStartApp));
    ads_interval_android = ToWhole(remoteConfig->GetDouble(ServiceKeys::kAdsIntervalAndroid));
    SaveData();
    isDataFetched = true;
}
