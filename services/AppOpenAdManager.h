#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "framework/Singleton.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/services/AdTypes.h"

class ISecondAdSdk;
class IAppOpenAdObject;

// The app-open ad of the second ad SDK: shown once when the loading screen has finished and
// on every return to the foreground, unless switched off remotely ("appOpenAds" = 0) or
// another ad is on screen (ResumeFromAds). Its SDK events are handed to the main thread.
class AppOpenAdManager : public Singleton<AppOpenAdManager> {
  public:
    static inline std::function<void()> actionFullAds;
    // Ads on return to the foreground are enabled.
    static inline bool ConfigResumeApp = true;
    // Another format's ad is on screen: no app-open ad on return.
    static inline bool ResumeFromAds = false;
    // Counts the times another ad raised ResumeFromAds, so that a timer which clears it
    // late can tell whether a newer ad holds it now.
    static inline uint64_t resumeHolds = 0;
    static void HoldForOtherAd() {
        ResumeFromAds = true;
        ++resumeHolds;
    }

    std::shared_ptr<ISecondAdSdk> sdk;
    // The one ad unit, carried three times.
    std::string ID_TIER_1, ID_TIER_2, ID_TIER_3;

    std::shared_ptr<IAppOpenAdObject> ad;
    bool isShowingAd = false;
    // From the show request until the ad is dismissed or fails (isShowingAd waits for the
    // presented event).
    bool isOnScreen = false;
    int tierIndex = 1;
    // While true, a return to the foreground shows no app-open ad.
    bool isStart = true;
    // Set when the loading screen has finished; nothing reads it.
    bool isFirstOpen = false;

    bool IsAdAvailable() const { return ad != nullptr; }

    void Awake() override;
    void OnApplicationPause(bool paused) override;

    // `actionDone` runs exactly once: at once when no app-open ad is shown, else at the first
    // of the shown ad's paid, dismissed or failed-to-present events.
    void ShowAdIfAvailable(std::function<void()> actionDone);
    void LoadAd();

  private:
    void OnAdLoaded(std::shared_ptr<IAppOpenAdObject> loaded, std::optional<AdError> error);
    void HandlePresented();
    void HandlePaid(const AdValue& value);
    void HandleDismissed();
    void HandleFailedToPresent(const AdError& error);
};
