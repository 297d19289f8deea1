#pragma once

#include <functional>
#include <memory>
#include <string>

#include "framework/Singleton.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/services/AdTypes.h"

class IMediationAds;
class IAttribution;
class IAnalyticsService;
class IDevice;

// The app-wide controller of the mediation ad SDK: keeps an interstitial, a rewarded ad, a
// banner and a rectangle ad loaded, shows them behind the gate and the interval, and reports
// every ad event to analytics and every paid impression to analytics and attribution. Screens
// hand it their next step as a completion action and never talk to an ad SDK themselves.
class AdsManager : public Singleton<AdsManager> {
  public:
    // Completion of the interstitial on screen, and the reward action of the rewarded ad on
    // screen (or closed early).
    static inline std::function<void()> actionFullAds;
    static inline std::function<void()> actionRewarded;
    static inline std::string forceAdsPosition;
    static inline std::string rewardAdsPosition;

    static constexpr const char* kNotReadyToast = "Ads not ready yet!";
    static constexpr const char* kNoInternetToast = "No internet connection!";
    static constexpr float kWaitRewardedSeconds = 0.2f;

    // Authored: test mode (no SDK touched, every request completes at once) and the interval.
    bool isDebug = false;
    bool doneAdsInterval = true;

    // The SDKs and settings the scene wires in.
    std::shared_ptr<IMediationAds> sdk;
    std::shared_ptr<IAttribution> attribution;
    std::shared_ptr<IAnalyticsService> analytics;
    std::shared_ptr<IDevice> device;
    std::string MediationSdkKey;
    std::string InterstitialAdUnitId;
    std::string RewardedAdUnitId;
    std::string BannerAdUnitId;
    std::string MrecAdUnitId;
    std::string mediationProviderName;     // "ad_platform"
    std::string attributionMediationCode;  // the attribution SDK's code of the provider
    float screenWidthPixels = 1080;

    bool isBannerShowing = false;
    bool isMRecShowing = false;
    bool isAdsShowing = false;
    int interstitialRetryAttempt = 0;
    int rewardedRetryAttempt = 0;
    int bannerRetryAttempt = 0;
    int mrecsRetryAttempt = 0;
    int tracking_timeLoadAds = 0;
    // How many rectangle shows and hides reached the ad network (tests read them).
    int mrecShows = 0;
    int mrecHides = 0;
    // A full-screen ad of this SDK is on screen: from the show until its hidden or
    // display-failed callback.
    bool isInterstitialOnScreen = false;
    bool isRewardedOnScreen = false;

    bool FullScreenAdShowing() const { return isInterstitialOnScreen || isRewardedOnScreen; }

    void Awake() override;
    void OnDestroy() override;

    // `actionDone` runs exactly once: at once when no interstitial is shown, otherwise when
    // the shown interstitial closes or fails to display.
    void ShowAdUnit(std::function<void()> actionDone, const std::string& position,
                    std::function<void()> hasAd = {}, bool ignore_ads_interval = false);
    // `actionDone` runs only when the reward is earned, 0.2 s after it is reported.
    void ShowRewardVideo(std::function<void()> actionDone, const std::string& position);
    void ShowMRECs();
    void HideMRECs();
    void SetDone();
    bool IsDone() const;

    // Waits the remote interval in real time, then allows the next interstitial.
    Routine WaitEndAdsInterval();
    void SetAdsInterval();
    void CheckResetAdsInterval();
    void ReinitAdSdk();
    void TryInitAndRequestAd();
    void LoadInterstitial();
    void LoadRewardedAd();
    void DelayInitBanner();
    void DelayInitMrecs();
    void ShowBanner();
    void HideBanner();
    void ToggleBannerVisibility();
    void CheckBanner();
    void CheckMRECS();
    bool CheckInternet() const;
    void LogAdEvent(const std::string& evName, const std::string& placement,
                    const std::string& error = "");
    void ShowMessage(const std::string& msg);

    // 2, 4, 8, 16, 32, then 64 seconds after the n-th failure in a row.
    static float RetryDelay(int attempt);
    // The interval now in force ("ads_interval_android", 25 without remote configuration).
    static int AdsIntervalSeconds();

  private:
    struct Subscriptions {
        std::vector<std::function<void()>> undo;
        void Clear();
    };

    void OnSdkInitialized();
    void InitializeInterstitialAds();
    void InitializeRewardedAds();
    void InitializeBannerAds();
    void InitializeMRecAds();
    // Runs the earned reward once the grace time has passed and the ad has closed.
    Routine WaitRewarded(std::function<void()> action);
    void SetOnHideMRECCanShowAOA();
    void Invoke(std::function<void()> action, float seconds);
    void OnAdRevenuePaidEvent(const AdInfo& info);
    void RunPendingFullAdsActions();

    void OnInterstitialLoadedEvent(const AdInfo& info);
    void OnInterstitialFailedEvent(const AdError& error);
    void OnInterstitialDisplayedEvent();
    void OnInterstitialClickedEvent();
    void OnInterstitialDisplayFailedEvent(const AdError& error);
    void OnInterstitialHiddenEvent();
    void OnRewardedAdLoadedEvent();
    void OnRewardedAdFailedEvent(const AdError& error);
    void OnRewardedAdDisplayedEvent();
    void OnRewardedAdFailedToDisplayEvent(const AdError& error);
    void OnRewardedAdReceivedRewardEvent();
    void OnRewardedAdDismissedEvent();
    void OnBannerAdLoadedEvent(const std::string& adUnitId);
    void OnBannerAdLoadFailedEvent(const AdError& error);
    void OnMRecAdLoadedEvent();
    void OnMRecAdLoadFailedEvent();

    // The reward of the rewarded ad on screen has been granted.
    bool rewardEarned_ = false;
    Subscriptions initSub_, interstitialSub_, rewardedSub_, bannerSub_, mrecSub_;
};
