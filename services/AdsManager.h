#pragma once

#include <functional>
#include <string>

#include "platform/Component.h"
#include "platform/Ref.h"

// The app-wide ad controller. Screens hand it their next step as a completion action and
// never talk to an ad SDK themselves. With nothing to show, every request still completes
// as its contract says: interstitials at once, rewarded actions never (with a toast).
class AdsManager : public Component {
  public:
    static inline Ref<AdsManager> instance;

    // Test mode: no SDK is touched and every request completes at once.
    bool isDebug = false;
    std::string forceAdsPosition;
    std::string rewardAdsPosition;
    bool isMRECShowing = false;

    static constexpr const char* kGateKey = "done_ads";
    static constexpr const char* kRateKey = "Rate";
    static constexpr const char* kNotReadyToast = "Ads not ready yet!";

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

    // How many rectangle shows and hides reached the ad network (tests read them).
    int mrecShows = 0;
    int mrecHides = 0;
};
