#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/services/AdTypes.h"
#include "platform/services/SdkEvent.h"

// An interstitial object of the second ad SDK. Its events may arrive on any thread.
class IInterstitialAdObject {
  public:
    virtual ~IInterstitialAdObject() = default;

    SdkEvent<> onLoaded;
    SdkEvent<AdError> onFailedToLoad;
    SdkEvent<> onClosed;
    SdkEvent<AdError> onFailedToShow;

    // Loads with a default, empty ad request.
    virtual void LoadAd() = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
    // Releases the ad; no event is raised afterwards.
    virtual void Destroy() = 0;
};

// A loaded app-open ad of the second ad SDK. Its events may arrive on any thread.
class IAppOpenAdObject {
  public:
    virtual ~IAppOpenAdObject() = default;

    SdkEvent<> onPresented;
    SdkEvent<AdError> onFailedToPresent;
    SdkEvent<> onDismissed;
    SdkEvent<> onImpression;
    SdkEvent<AdValue> onPaid;

    virtual void Show() = 0;
};

// The second ad SDK: a backup interstitial and app-open ads.
class ISecondAdSdk {
  public:
    virtual ~ISecondAdSdk() = default;

    // Child-directed settings, given before initialisation, and the app's gate before an
    // ad's click leaves the app (without one a click opens the advertiser's page at once).
    virtual void SetChildDirectedSettings(const ChildDirectedSettings& /*settings*/) {}
    virtual void SetClickGate(AdClickGate /*gate*/) {}

    // `done` may be called on any thread.
    virtual void Initialize(std::function<void()> done) = 0;
    virtual std::shared_ptr<IInterstitialAdObject> CreateInterstitial(
        const std::string& adUnitId) = 0;
    // The answer is the ad or the load error; it may come on any thread.
    using AppOpenLoaded =
        std::function<void(std::shared_ptr<IAppOpenAdObject>, std::optional<AdError>)>;
    virtual void LoadAppOpenAd(const std::string& adUnitId, ScreenOrientation orientation,
                               AppOpenLoaded done) = 0;
};
