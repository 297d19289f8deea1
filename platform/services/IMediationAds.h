#pragma once

#include <string>

#include "platform/Math.h"
#include "platform/services/AdTypes.h"
#include "platform/services/SdkEvent.h"

// The mediation ad SDK: one interstitial, one rewarded ad, a banner and a rectangle ad (MREC)
// per ad unit. Its callbacks arrive on the main thread.
class IMediationAds {
  public:
    virtual ~IMediationAds() = default;

    // Raised once, when initialisation has finished.
    SdkEvent<> onSdkInitialized;

    struct InterstitialEvents {
        SdkEvent<std::string, AdInfo> loaded;
        SdkEvent<std::string, AdError> loadFailed;
        SdkEvent<std::string, AdInfo> displayed;
        SdkEvent<std::string, AdError, AdInfo> displayFailed;
        SdkEvent<std::string, AdInfo> clicked;
        SdkEvent<std::string, AdInfo> hidden;
        SdkEvent<std::string, AdInfo> revenuePaid;
    } interstitial;

    struct RewardedEvents {
        SdkEvent<std::string, AdInfo> loaded;
        SdkEvent<std::string, AdError> loadFailed;
        SdkEvent<std::string, AdInfo> displayed;
        SdkEvent<std::string, AdError, AdInfo> displayFailed;
        SdkEvent<std::string, AdInfo> clicked;
        SdkEvent<std::string, AdReward, AdInfo> rewardReceived;
        SdkEvent<std::string, AdInfo> hidden;
        SdkEvent<std::string, AdInfo> revenuePaid;
    } rewarded;

    struct BannerEvents {
        SdkEvent<std::string, AdInfo> loaded;
        SdkEvent<std::string, AdError> loadFailed;
        SdkEvent<std::string, AdInfo> revenuePaid;
    } banner;

    struct MrecEvents {
        SdkEvent<std::string, AdInfo> loaded;
        SdkEvent<std::string, AdError> loadFailed;
        SdkEvent<std::string, AdInfo> clicked;
        SdkEvent<std::string, AdInfo> revenuePaid;
    } mrec;

    // Child-directed settings, given before initialisation, and the app's gate before an
    // ad's click leaves the app (without one a click opens the advertiser's page at once).
    virtual void SetChildDirectedSettings(const ChildDirectedSettings& /*settings*/) {}
    virtual void SetClickGate(AdClickGate /*gate*/) {}

    virtual void SetSdkKey(const std::string& sdkKey) = 0;
    virtual void InitializeSdk() = 0;
    virtual bool IsInitialized() const = 0;

    virtual void LoadInterstitial(const std::string& adUnitId) = 0;
    virtual bool IsInterstitialReady(const std::string& adUnitId) const = 0;
    virtual void ShowInterstitial(const std::string& adUnitId) = 0;

    virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
    virtual bool IsRewardedAdReady(const std::string& adUnitId) const = 0;
    virtual void ShowRewardedAd(const std::string& adUnitId) = 0;

    virtual void CreateBanner(const std::string& adUnitId, AdViewPosition position) = 0;
    virtual void SetBannerExtraParameter(const std::string& adUnitId, const std::string& key,
                                         const std::string& value) = 0;
    virtual void SetBannerBackgroundColor(const std::string& adUnitId, Color color) = 0;
    virtual void SetBannerWidth(const std::string& adUnitId, float width) = 0;
    virtual void ShowBanner(const std::string& adUnitId) = 0;
    virtual void HideBanner(const std::string& adUnitId) = 0;

    virtual void CreateMRec(const std::string& adUnitId, AdViewPosition position) = 0;
    virtual void ShowMRec(const std::string& adUnitId) = 0;
    virtual void HideMRec(const std::string& adUnitId) = 0;

    // Where the banner or rectangle ad is drawn while it is on screen (shown and loaded), so
    // the app can keep its own views clear of it; empty otherwise.
    virtual AdViewFrame BannerFrame(const std::string& /*adUnitId*/) const { return {}; }
    virtual AdViewFrame MRecFrame(const std::string& /*adUnitId*/) const { return {}; }
};
