#include "app/lib/App.h"
#include "app/lib/scenes/AppManagersBuilder.h"
#include "content/ContentPack.h"
#include "content/UrlSetting.h"
#include "framework/BottomInset.h"
#include "platform/Engine.h"
#include "platform/Files.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "platform/services/local/LocalAnalytics.h"
#include "platform/services/local/LocalAttribution.h"
#include "platform/services/local/LocalDevice.h"
#include "platform/services/local/LocalNotifications.h"
#include "platform/services/local/LocalRemoteConfig.h"
#include "platform/services/local/LocalReview.h"
#include "platform/services/local/LocalServices.h"
#include "services/AdRequests.h"
#include "services/AdSettings.h"
#include "services/AdsManager.h"
#include "services/AnalyticsManager.h"
#include "services/AppOpenAdManager.h"
#include "services/BackupAdsManager.h"
#include "services/CloudServicesManager.h"
#include "services/NotificationManager.h"
#include "services/RemoteConfigControl.h"

namespace {
AdFill FillSetting(const Settings& s, const std::string& key, AdFill fallback) {
    const std::string name = s.GetString(key, "");
    if (name.empty()) return fallback;
    if (auto fill = SimulatedAdNetwork::ParseFill(name)) return *fill;
    Log::Error(s.Source() + ": \"" + key + "\" must be ready, none or fail, not \"" + name + "\"");
    return AdFill::None;
}

std::string RemoteConfigUrl(const App& app) {
    std::string url = app.settings().GetString("remoteConfigUrl", "");
    std::string why;
    if (!url.empty() && UrlSetting::CheckDocument(url, &why)) return url;
    // An unsafe address (plain http to another host, a user name) is never fetched.
    if (!url.empty())
        Log::Error(app.settings().Source() + ": \"remoteConfigUrl\": " + why +
                   "; the content server's remote_config.json is used");
    url = app.contentUrl();
    if (!url.empty() && url.back() != '/') url += '/';
    return url + "remote_config.json";
}

LocalServicesOptions LocalOptions(App& app) {
    const Settings& s = app.settings();
    const bool headless = app.options().headless;
    LocalServicesOptions o;
    o.dataDir = app.engine().files().DataDir();
    o.packageId = s.GetString("packageId", "");
    o.displayName = s.GetString("displayName", "");
    o.remoteConfigUrl = RemoteConfigUrl(app);
    o.openedFromNotification = app.options().fromNotification;
    o.assumeReachable = headless;
    // Headless runs (flows, tests) see the ads the desktop ships with unless the settings or
    // a flow say otherwise, so the suite plays the app a child meets.
    o.adFill = headless ? FillSetting(s, "adsSimulatedFillHeadless", AdFill::Ready)
                        : FillSetting(s, "adsSimulatedFill", AdFill::Ready);
    const int delayMs = s.GetInt("adsSimulatedLoadDelayMs", -1);
    o.adLoadDelay = delayMs >= 0 ? delayMs / 1000.0 : 1.5;
    // The ads' artwork: letter pictures in a scattered order, so ads do not all look alike.
    const auto& pics = app.content().glyphies;
    for (size_t i = 0; i < pics.size(); ++i)
        if (const auto& pic = pics[(6 + 7 * i) % pics.size()]) o.adPictures.push_back(pic->path);
    o.adShapes = {"ui/services/pill.png", "ui/services/circle.png"};
    return o;
}

template <class T>
T* Controller(const char* name, GameObject* parent) {
    return GameObject::Create(name, parent)->AddComponent<T>();
}
}  // namespace

// The ad, analytics, remote-configuration and notification controllers, wired to our own
// local implementations of the outside services.
void ServicesBuilder::Build(App& app, GameObject* managers) {
    const ContentPack& pack = app.content();
    const AdSettings ad = AdSettings::From(app.settings());
    // A malformed ad setting leaves that ad off; the app itself runs on.
    for (const std::string& problem : ad.Problems())
        Log::Error(app.settings().Source() + ": " + problem);
    auto local = LocalServices::Create(LocalOptions(app));
    // Before any SDK starts: the audience it serves, and the gate before an ad's click.
    local->ads->SetChildDirectedSettings(ad.childDirected);
    local->ads->SetClickGate(
        [](std::function<void()> open) { AdRequests::AskParent(std::move(open)); });

    Controller<AnalyticsManager>("AnalyticsManager", managers)->analytics = local->analytics;
    Controller<RemoteConfigControl>("RemoteConfigControl", managers)->remoteConfig =
        local->remoteConfig;
    Controller<CloudServicesManager>("CloudServicesManager", managers)->provider = local->analytics;

    auto* ads = Controller<AdsManager>("AdsManager", managers);
    ads->isDebug = ad.testMode;
    ads->sdk = local->ads;
    ads->attribution = local->attribution;
    ads->analytics = local->analytics;
    ads->device = local->device;
    ads->MediationSdkKey = ad.MediationSdkKey;
    ads->InterstitialAdUnitId = ad.InterstitialAdUnitId;
    ads->RewardedAdUnitId = ad.RewardedAdUnitId;
    ads->BannerAdUnitId = ad.BannerAdUnitId;
    ads->MrecAdUnitId = ad.MrecAdUnitId;
    ads->mediationProviderName = ad.MediationProviderName;
    ads->attributionMediationCode = ad.MediationAttributionCode;
    // Views keep clear of the banner or rectangle ad on screen.
    BottomInset::SetSource(&AdRequests::BottomInset);
    // The banner spans the screen: the width of the window (or the offscreen picture).
    ads->screenWidthPixels = static_cast<float>(app.options().windowWidth);

    auto* backup = Controller<BackupAdsManager>("BackupAdsManager", managers);
    backup->sdk = local->ads;
    backup->adUnitId = ad.BackupInterstitialAdUnitId;

    auto* appOpen = Controller<AppOpenAdManager>("AppOpenAdManager", managers);
    appOpen->sdk = local->ads;
    appOpen->ID_TIER_1 = appOpen->ID_TIER_2 = appOpen->ID_TIER_3 = ad.AppOpenAdUnitId;

    auto* noti = Controller<NotificationManager>("NotificationManager", managers);
    noti->data.dataList = pack.notificationConfig;
    noti->contents = pack.notificationContents;
    noti->manager = local->notifications;
    noti->device = local->device;
}
