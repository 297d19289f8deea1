/*
 * Gives service tests a running engine plus fake ad, attribution, analytics and device SDKs they
 * can script. A test usually builds the managers with MakeAds, reports the SDK as ready with
 * InitialiseSdk, then fires events on the fakes and looks at the effects. The fakes are shared
 * pointers held by the fixture, so a test can steer the same objects the managers use.
 */
#pragma once

#include <memory>
#include <string>

#include "fakes/FakeAnalytics.h"
#include "fakes/FakeAttribution.h"
#include "fakes/FakeDevice.h"
#include "fakes/FakeMediationAds.h"
#include "fakes/FakeSecondAdSdk.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/KeyValueStore.h"
#include "platform/Time.h"
#include "services/AdsManager.h"
#include "services/AnalyticsManager.h"
#include "services/AppOpenAdManager.h"
#include "services/BackupAdsManager.h"
#include "unit/support/EngineFixture.h"

// An engine with the ad controllers wired to scriptable SDKs.
class ServicesFixture : public EngineFixture {
  protected:
    // A component whose fields `wire` sets before its creation hook runs.
    template <class T, class Wire>
    T* Make(const std::string& name, Wire wire) {
        GameObject* go = GameObject::Create(name);
        // Activation is what triggers the creation hook, so wire must not count on anything that
        // hook sets up.
        go->SetActive(false);
        T* c = go->AddComponent<T>();
        wire(*c);
        go->SetActive(true);
        return c;
    }

    // The analytics and backup managers are created before AdsManager, so they already exist when
    // its hook runs. Without a backup, the backup pointer stays null.
    AdsManager* MakeAds(bool withBackup = true) {
        analyticsManager = Make<AnalyticsManager>(
            "AnalyticsManager", [&](AnalyticsManager& a) { a.analytics = analytics; });
        if (withBackup)
            backup = Make<BackupAdsManager>("BackupAdsManager", [&](BackupAdsManager& b) {
                b.sdk = second;
                b.adUnitId = "ca-app-pub-0000000000000000/0000000000";
            });
        ads = Make<AdsManager>("AdsManager", [&](AdsManager& a) {
            a.sdk = mediation;
            a.attribution = attribution;
            a.analytics = analytics;
            a.device = device;
            a.MediationSdkKey = "key";
            a.InterstitialAdUnitId = "inter";
            a.RewardedAdUnitId = "reward";
            a.BannerAdUnitId = "banner";
            a.MrecAdUnitId = "mrec";
            a.mediationProviderName = "Mediator";
            a.attributionMediationCode = "mediator_sdk";
        });
        return ads;
    }

    // The SDK reports it is initialised; the formats subscribe and start loading.
    void InitialiseSdk() {
        // Set before the event, so a listener that checks the flag already sees it as true.
        mediation->initialized = true;
        mediation->onSdkInitialized.Invoke();
    }

    void OpenGate() { engine->store().SetInt("done_ads", 1); }

    // An interstitial shown and closed by the SDK.
    void ShowAndClose(const std::string& position, int* runs) {
        // The interstitial has to be ready before it is asked for. The hidden event then stands
        // for the player closing it.
        mediation->interstitialReady = true;
        // The callback holds the pointer itself, so the caller's counter must outlive any late
        // call.
        ads->ShowAdUnit([runs] { ++*runs; }, position);
        mediation->interstitial.hidden.Invoke("inter", AdInfo{});
    }

    double Now() const { return Time::timeAsDouble(); }

    std::shared_ptr<FakeMediationAds> mediation = MakeMediation();
    std::shared_ptr<FakeSecondAdSdk> second = std::make_shared<FakeSecondAdSdk>();
    std::shared_ptr<FakeAttribution> attribution = std::make_shared<FakeAttribution>();
    std::shared_ptr<FakeAnalytics> analytics = std::make_shared<FakeAnalytics>();
    std::shared_ptr<FakeDevice> device = std::make_shared<FakeDevice>();
    AdsManager* ads = nullptr;
    BackupAdsManager* backup = nullptr;
    AnalyticsManager* analyticsManager = nullptr;

  private:
    static std::shared_ptr<FakeMediationAds> MakeMediation() {
        auto m = std::make_shared<FakeMediationAds>();
        // Reads the engine's time on each call, so the fake's clock moves with the stepped frames
        // and not with real time.
        m->clock = [] { return Time::timeAsDouble(); };
        return m;
    }
};
