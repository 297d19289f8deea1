#pragma once

#include <functional>
#include <memory>
#include <string>

#include "framework/Singleton.h"
#include "platform/Component.h"
#include "platform/Ref.h"

class ISecondAdSdk;
class IInterstitialAdObject;

// The backup interstitial on the second ad SDK, used when the mediation SDK has none ready.
// It obeys the mediation controller's interval flag and restarts its interval timer, but
// reports nothing to analytics. The SDK's events may come on another thread; each is handed
// to the main thread before it touches anything.
class BackupAdsManager : public Singleton<BackupAdsManager> {
  public:
    static inline std::function<void()> actionFullAds;
    // The backup interstitial is on screen (from its show until it closes or fails).
    bool isOnScreen = false;

    std::shared_ptr<ISecondAdSdk> sdk;
    std::string adUnitId;

    std::shared_ptr<IInterstitialAdObject> interstitialAd;
    int interstitialRetryAttempt = 0;

    void Awake() override;
    void OnDestroy() override;

    // `actionDone` runs exactly once: at once when nothing is shown, else when the backup
    // interstitial closes or fails to show.
    void ShowInterstitialAd(std::function<void()> actionDone);
    void RequestAndLoadInterstitialAd();
    void DestroyInterstitialAd();

  private:
    void OnAdLoaded();
    void OnAdFailedToLoad();
    void OnAdClosed(bool resumeFromAds);
};
