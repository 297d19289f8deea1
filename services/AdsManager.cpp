/*
 * Drives the mediation SDK from start-up to revenue reporting. Awake subscribes to the initialised
 * event and starts the SDK; that event then sets up four ad formats, each with its own
 * subscriptions, first load and doubling retry delay. A show request parks the caller's next step
 * in a static slot, and the SDK's later callbacks run or drop it. Full-screen and rectangle ads
 * also hold off the app-open ad through flags shared with AppOpenAdManager. Banner and rectangle
 * share the bottom of the screen, so showing one hides the other.
 */
#include "services/AdsManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <exception>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/Toasts.h"
#include "platform/services/IAnalyticsService.h"
#include "platform/services/IAttribution.h"
#include "platform/services/IDevice.h"
#include "platform/services/IMediationAds.h"
#include "platform/tween/Tween.h"
#include "services/AnalyticsManager.h"
#include "services/AppOpenAdManager.h"
#include "services/BackupAdsManager.h"
#include "services/RemoteConfigControl.h"
#include "services/RunAndClear.h"
#include "services/ServiceKeys.h"

namespace {
// Registers the handler and queues the matching unsubscribe. The event is captured by reference
// and must be a member of the SDK object, so the undo checks the weak pointer first: once the SDK
// is gone, the reference dangles and must not be touched.
template <class Event, class Handler>
void Subscribe(std::vector<std::function<void()>>& undo, const std::shared_ptr<IMediationAds>& sdk,
               Event& event, Handler handler) {
    const int id = event.Subscribe(std::move(handler));
    std::weak_ptr<IMediationAds> alive = sdk;
    undo.push_back([alive, &event, id] {
        if (alive.lock()) event.Unsubscribe(id);
    });
}

std::string LowerFirst(std::string s) {
    // std::tolower is undefined for negative values, which a plain char may hold, hence the cast
    // to unsigned char.
    if (!s.empty()) s[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(s[0])));
    return s;
}
}  // namespace

// Emptying the list makes a second Clear harmless, which the Initialize methods and OnDestroy rely
// on.
void AdsManager::Subscriptions::Clear() {
    for (auto& u : undo) u();
    undo.clear();
}

// Callers raise their counter before asking, so the first failure gives attempt 1 and 2 s, the
// third 8 s, and the sixth and later ones 64 s. The clamp keeps a long offline spell from growing
// the wait without bound.
float AdsManager::RetryDelay(int attempt) {
    return std::pow(2.f, static_cast<float>(std::clamp(attempt, 0, 6)));
}

// Read when a wait starts, so a new remote value applies from the next wait and leaves a running
// one as it is.
int AdsManager::AdsIntervalSeconds() {
    if (RemoteConfigControl* rc = RemoteConfigControl::instance.get())
        return rc->ads_interval_android;
    return RemoteConfigControl::kDefaultAdsInterval;
}

void AdsManager::Invoke(std::function<void()> action, float seconds) {
    // A retry in game time that dies with this manager.
    Tween::DelayedCall(seconds, std::move(action), false).SetTarget(this);
}

// ---------------------------------------------------------------- start-up

void AdsManager::Awake() {
    // When registration is refused, nothing below may run, or a second set of subscriptions and a
    // second SDK start would follow.
    if (!Register()) return;
    GameObject::DontDestroyOnLoad(gameObject());
    // The pending actions belong to this run; a later run of the app must not find them.
    if (Engine* e = Engine::Current())
        e->AddQuitListener([] {
            // These slots are static and outlive the manager, so destroying it would not empty
            // them.
            actionFullAds = nullptr;
            actionRewarded = nullptr;
            forceAdsPosition.clear();
            rewardAdsPosition.clear();
        });
    // Test mode stops before the SDK is subscribed to or started, so none of the formats is set up
    // by an event.
    if (isDebug) return;
    if (sdk) {
        // The handler goes through a Ref instead of a raw this, so an event that arrives after the
        // manager is gone does nothing.
        Ref<AdsManager> self(this);
        // Subscribed before InitializeSdk so that the initialised event cannot be missed, even if
        // it is raised during that call.
        Subscribe(initSub_.undo, sdk, sdk->onSdkInitialized, [self] {
            if (AdsManager* m = self.get()) m->OnSdkInitialized();
        });
        sdk->SetSdkKey(MediationSdkKey);
        sdk->InitializeSdk();
    } else {
        Log::Warning("AdsManager: no mediation SDK; no ad will be shown");
    }
    // The presence of this stored key alone opens the interstitial gate; its value is not read.
    if (Engine::Current()->store().HasKey(ServiceKeys::kRateOpensGate)) SetDone();
}

void AdsManager::OnDestroy() {
    initSub_.Clear();
    interstitialSub_.Clear();
    rewardedSub_.Clear();
    bannerSub_.Clear();
    mrecSub_.Clear();
    Singleton::OnDestroy();
}

// First loads are staggered: the interstitial is requested at once, the rewarded ad after 0.3 s,
// the banner is created after 0.5 s and the rectangle after 2 s.
void AdsManager::OnSdkInitialized() {
    Log::Info("Mediation SDK initialised");
    InitializeInterstitialAds();
    InitializeRewardedAds();
    InitializeBannerAds();
    InitializeMRecAds();
}

// Starts the SDK again if it is still uninitialised and the device is online. It adds no
// subscription: the one made in Awake still stands and leads to OnSdkInitialized.
void AdsManager::ReinitAdSdk() {
    if (!sdk || !CheckInternet() || sdk->IsInitialized()) return;
    sdk->SetSdkKey(MediationSdkKey);
    sdk->InitializeSdk();
}

void AdsManager::TryInitAndRequestAd() {
    ReinitAdSdk();
    LoadRewardedAd();
    LoadInterstitial();
    InitializeBannerAds();
}

// Without a device service the answer is offline.
bool AdsManager::CheckInternet() const {
    return device && device->IsReachable();
}

// ---------------------------------------------------------------- gate and interval

void AdsManager::SetDone() {
    auto& store = Engine::Current()->store();
    // The gate is opened once and stays open in the store, so repeated calls cost neither a write
    // nor a flush.
    if (store.HasKey(ServiceKeys::kDoneAds)) return;
    store.SetInt(ServiceKeys::kDoneAds, 1);
    store.Flush();
}

bool AdsManager::IsDone() const {
    return Engine::Current()->store().HasKey(ServiceKeys::kDoneAds);
}

Routine AdsManager::WaitEndAdsInterval() {
    co_await WaitRealtime(static_cast<float>(AdsIntervalSeconds()));
    doneAdsInterval = true;
}

void AdsManager::SetAdsInterval() {
    // The flag is lowered before the coroutine starts, since the coroutine's only effect is to
    // raise it again.
    doneAdsInterval = false;
    StartCoroutine(WaitEndAdsInterval());
}

void AdsManager::CheckResetAdsInterval() {
    // The show methods set isAdsShowing. Clearing it here means a second call does not start
    // another wait until a further ad has been shown.
    if (!isAdsShowing) return;
    Log::Info("Reset AdsShowing");
    isAdsShowing = false;
    doneAdsInterval = false;
    StartCoroutine(WaitEndAdsInterval());
}

void AdsManager::ShowAdUnit(std::function<void()> actionDone, const std::string& position,
                            std::function<void()> hasAd, bool ignore_ads_interval) {
    // Remembered even in test mode: it only labels analytics, and checks read it.
    forceAdsPosition = position;
    if (isDebug) {
        if (actionDone) actionDone();
        return;
    }
    // The gate comes before the interval, and ignore_ads_interval does not bypass it: that
    // argument only skips the check below.
    if (!IsDone()) {
        Log::Info("ShowAdUnit " + position + ": no interstitial before a quiz game is left");
        if (actionDone) actionDone();
        return;
    }
    if (!doneAdsInterval && !ignore_ads_interval) {
        Log::Info("miss time");
        if (actionDone) actionDone();
        return;
    }
    if (attribution) attribution->SendEvent("af_inters_logicgame");
    if (sdk && sdk->IsInterstitialReady(InterstitialAdUnitId)) {
        // Taken before the ad appears; the hidden callback clears ResumeFromAds again.
        AppOpenAdManager::HoldForOtherAd();
        Log::Info("ad ready, show ad");
        if (attribution) attribution->SendEvent("af_inters_successfullyloaded");
        // Closed at the show and not timed yet, so the wait does not run down while the ad is on
        // screen.
        doneAdsInterval = false;
        // The action and flags are in place before the SDK is called, so a callback raised inside
        // ShowInterstitial would already find them.
        actionFullAds = std::move(actionDone);
        isAdsShowing = true;
        isInterstitialOnScreen = true;
        // Tells the caller that a mediated interstitial is about to appear; the backup path below
        // does not call it.
        if (hasAd) hasAd();
        sdk->ShowInterstitial(InterstitialAdUnitId);
        return;
    }
    // The completion is handed to the backup manager when there is one. Otherwise it runs here, or
    // the screen that asked would never move on.
    if (BackupAdsManager* backup = BackupAdsManager::instance.get())
        backup->ShowInterstitialAd(std::move(actionDone));
    else if (actionDone)
        actionDone();
}

// ---------------------------------------------------------------- interstitial

void AdsManager::InitializeInterstitialAds() {
    // Dropping the old handlers first keeps a repeated set-up from handling each event twice,
    // which would double the reported revenue and run two retry chains.
    interstitialSub_.Clear();
    Ref<AdsManager> self(this);
    auto& ev = sdk->interstitial;
    auto& u = interstitialSub_.undo;
    Subscribe(u, sdk, ev.loaded, [self](const std::string&, const AdInfo& info) {
        if (AdsManager* m = self.get()) m->OnInterstitialLoadedEvent(info);
    });
    Subscribe(u, sdk, ev.loadFailed, [self](const std::string&, const AdError& e) {
        if (AdsManager* m = self.get()) m->OnInterstitialFailedEvent(e);
    });
    Subscribe(u, sdk, ev.displayed, [self](const std::string&, const AdInfo&) {
        if (AdsManager* m = self.get()) m->OnInterstitialDisplayedEvent();
    });
    Subscribe(u, sdk, ev.clicked, [self](const std::string&, const AdInfo&) {
        if (AdsManager* m = self.get()) m->OnInterstitialClickedEvent();
    });
    Subscribe(u, sdk, ev.displayFailed,
              [self](const std::string&, const AdError& e, const AdInfo&) {
                  if (AdsManager* m = self.get()) m->OnInterstitialDisplayFailedEvent(e);
              });
    Subscribe(u, sdk, ev.hidden, [self](const std::string&, const AdInfo&) {
        if (AdsManager* m = self.get()) m->OnInterstitialHiddenEvent();
    });
    Subscribe(u, sdk, ev.revenuePaid, [self](const std::string&, const AdInfo& info) {
        if (AdsManager* m = self.get()) m->OnAdRevenuePaidEvent(info);
    });
    LoadInterstitial();
}

void AdsManager::LoadInterstitial() {
    Log::Info("Load Full Ads");
    if (!sdk) return;
    if (!sdk->IsInitialized()) {
        // An uninitialised SDK counts as a failed attempt, so repeated polling backs off along the
        // same 2, 4, 8 s steps as real load failures.
        ++interstitialRetryAttempt;
        Log::Info("Load Full Ads - the SDK is not ready");
        Invoke([this] { LoadInterstitial(); }, RetryDelay(interstitialRetryAttempt));
        return;
    }
    // A ready ad is kept, so overlapping retries and the reload after a close do not request
    // another one.
    if (sdk->IsInterstitialReady(InterstitialAdUnitId)) {
        Log::Info("Load Full Ads - AdsIsReady - Not Load");
        return;
    }
    sdk->LoadInterstitial(InterstitialAdUnitId);
    tracking_timeLoadAds = static_cast<int>(Time::time());
}

void AdsManager::OnInterstitialLoadedEvent(const AdInfo& /*info*/) {
    interstitialRetryAttempt = 0;
    LogAdEvent("inter_ad", "InterstitialAdLoadedEvent");
    // Both times are cut to whole seconds before subtracting: a load begun at 12.9 and finished at
    // 15.2 gives 15 - 12, reported as "_TimeLoad_3".
    const int seconds = static_cast<int>(Time::time()) - tracking_timeLoadAds;
    LogAdEvent("inter_ad", "InterstitialAdLoadedEvent_TimeLoad_" + std::to_string(seconds));
}

void AdsManager::OnInterstitialFailedEvent(const AdError& /*error*/) {
    // Raised before RetryDelay reads it, so the first failure waits 2 s. A successful load resets
    // the count to 0.
    ++interstitialRetryAttempt;
    Invoke([this] { LoadInterstitial(); }, RetryDelay(interstitialRetryAttempt));
    LogAdEvent("inter_ad", "InterstitialAdLoadFailedEvent");
}

void AdsManager::OnInterstitialDisplayedEvent() {
    if (attribution) attribution->SendEvent("af_inters_displayed");
}

void AdsManager::OnInterstitialClickedEvent() {
    LogAdEvent("inter_ad", "InterstitialAdClickEvent");
    // Logged twice, once as a total and once per position. The position is that of the latest
    // ShowAdUnit request.
    LogAdEvent("inter_ad", "InterstitialAdClickEvent_" + forceAdsPosition);
}

void AdsManager::RunPendingFullAdsActions() {
    if (actionFullAds) {
        // The caller's step runs first, then the interval is closed and timed, so the full wait,
        // 25 s by default, counts from the end of the ad.
        RunAndClear(actionFullAds);
        doneAdsInterval = false;
        StartCoroutine(WaitEndAdsInterval());
    }
    // A reward left by a rewarded ad that closed before it was earned is not run here: it
    // was dropped when that ad closed.
}

void AdsManager::OnInterstitialDisplayFailedEvent(const AdError& error) {
    Log::Info("Interstitial failed to display with error code: " + error.message);
    // Lowered before the action runs, so code in the action that asks FullScreenAdShowing no
    // longer sees this interstitial.
    isInterstitialOnScreen = false;
    RunPendingFullAdsActions();  // ResumeFromAds stays set until the next hide
    Invoke([this] { LoadInterstitial(); }, 0.5f);
    LogAdEvent("inter_ad", "InterstitialAdShowFailedEvent");
}

void AdsManager::OnInterstitialHiddenEvent() {
    // As after a failed display, the flag must drop before the completion runs.
    isInterstitialOnScreen = false;
    RunPendingFullAdsActions();
    AppOpenAdManager::ResumeFromAds = false;
    Invoke([this] { LoadInterstitial(); }, 0.5f);
    LogAdEvent("inter_ad", "InterstitialAdClosedEvent");
    LogAdEvent("inter_ad", "InterstitialAdClosedEvent_" + forceAdsPosition);
}

// ---------------------------------------------------------------- rewarded

void AdsManager::ShowRewardVideo(std::function<void()> actionDone, const std::string& position) {
    // Test mode grants the reward at once and leaves the remembered position unchanged.
    if (isDebug) {
        if (actionDone) actionDone();
        return;
    }
    rewardAdsPosition = position;
    if (attribution) attribution->SendEvent("af_rewarded_logicgame");
    // Neither the gate nor the interval applies, since the player asked for this ad. A ready ad is
    // shown without checking the network.
    if (sdk && sdk->IsRewardedAdReady(RewardedAdUnitId)) {
        AppOpenAdManager::HoldForOtherAd();
        if (attribution) attribution->SendEvent("af_rewarded_successfullyloaded");
        actionRewarded = std::move(actionDone);
        isAdsShowing = true;
        isRewardedOnScreen = true;
        // Cleared for the new ad, because OnRewardedAdDismissedEvent uses it to decide whether a
        // waiting action is dropped.
        rewardEarned_ = false;
        sdk->ShowRewardedAd(RewardedAdUnitId);
        return;
    }
    // The action is not run on this path, as no reward was earned. An offline player gets both
    // messages.
    ShowMessage(kNotReadyToast);
    if (CheckInternet()) {
        LogAdEvent("reward_ad", "RewardedVideoAdNotReady_InternetReady");
    } else {
        ShowMessage(kNoInternetToast);
        LogAdEvent("reward_ad", "RewardedVideoAdNotReady_InternetNotReady");
    }
}

void AdsManager::InitializeRewardedAds() {
    rewardedSub_.Clear();
    Ref<AdsManager> self(this);
    auto& ev = sdk->rewarded;
    auto& u = rewardedSub_.undo;
    Subscribe(u, sdk, ev.loaded, [self](const std::string&, const AdInfo&) {
        if (AdsManager* m = self.get()) m->OnRewardedAdLoadedEvent();
    });
    Subscribe(u, sdk, ev.loadFailed, [self](const std::string&, const AdError& e) {
        if (AdsManager* m = self.get()) m->OnRewardedAdFailedEvent(e);
    });
    Subscribe(u, sdk, ev.displayed, [self](const std::string&, const AdInfo&) {
        if (AdsManager* m = self.get()) m->OnRewardedAdDisplayedEvent();
    });
    Subscribe(u, sdk, ev.displayFailed,
              [self](const std::string&, const AdError& e, const AdInfo&) {
                  if (AdsManager* m = self.get()) m->OnRewardedAdFailedToDisplayEvent(e);
              });
    Subscribe(u, sdk, ev.clicked,
              [](const std::string&, const AdInfo&) { Log::Info("Rewarded ad clicked"); });
    Subscribe(u, sdk, ev.rewardReceived,
              [self](const std::string&, const AdReward&, const AdInfo&) {
                  if (AdsManager* m = self.get()) m->OnRewardedAdReceivedRewardEvent();
              });
    Subscribe(u, sdk, ev.hidden, [self](const std::string&, const AdInfo&) {
        if (AdsManager* m = self.get()) m->OnRewardedAdDismissedEvent();
    });
    Subscribe(u, sdk, ev.revenuePaid, [self](const std::string&, const AdInfo& info) {
        if (AdsManager* m = self.get()) m->OnAdRevenuePaidEvent(info);
    });
    Invoke([this] { LoadRewardedAd(); }, 0.3f);
}

// Unlike LoadInterstitial, this schedules no retry while the SDK is uninitialised;
// InitializeRewardedAds requests the first ad once it is ready.
void AdsManager::LoadRewardedAd() {
    if (sdk && sdk->IsInitialized() && !sdk->IsRewardedAdReady(RewardedAdUnitId))
        sdk->LoadRewardedAd(RewardedAdUnitId);
}

void AdsManager::OnRewardedAdLoadedEvent() {
    rewardedRetryAttempt = 0;
    LogAdEvent("reward_ad", "RewardedVideoAdLoadSuccessEvent");
}

void AdsManager::OnRewardedAdFailedEvent(const AdError& /*error*/) {
    ++rewardedRetryAttempt;
    Invoke([this] { LoadRewardedAd(); }, RetryDelay(rewardedRetryAttempt));
    LogAdEvent("reward_ad", "RewardedVideoAdLoadFailedEvent");
}

void AdsManager::OnRewardedAdDisplayedEvent() {
    if (attribution) attribution->SendEvent("af_rewarded_displayed");
    // The next ad is requested from the display event, without waiting for the close. The request
    // made at dismissal then does nothing if that ad is already ready.
    Invoke([this] { LoadRewardedAd(); }, 0.5f);
    LogAdEvent("reward_ad", "RewardedVideoAdDisplayedEvent");
}

void AdsManager::OnRewardedAdFailedToDisplayEvent(const AdError& /*error*/) {
    // Nothing was watched: the reward is dropped, never granted later to another request.
    isRewardedOnScreen = false;
    actionRewarded = nullptr;
    Invoke([this] { LoadRewardedAd(); }, 0.5f);
    LogAdEvent("reward_ad", "RewardedVideoAdShowFailedEvent");
}

void AdsManager::OnRewardedAdReceivedRewardEvent() {
    rewardEarned_ = true;
    // The action leaves the slot now: it belongs to this ad, whatever is asked for later.
    if (actionRewarded) {
        std::function<void()> action = std::move(actionRewarded);
        // A moved-from std::function has an unspecified state, so the slot is emptied explicitly
        // for the tests on it to hold.
        actionRewarded = nullptr;
        StartCoroutine(WaitRewarded(std::move(action)));
    }
    // A rewarded ad also restarts the interstitial interval, so a forced ad does not follow
    // straight after a watched one.
    doneAdsInterval = false;
    StartCoroutine(WaitEndAdsInterval());
    LogAdEvent("reward_ad", "RewardedVideoAdRewardedEvent");
    LogAdEvent("reward_ad", "RewardedVideoAdRewardedEvent_" + rewardAdsPosition);
}

void AdsManager::OnRewardedAdDismissedEvent() {
    isRewardedOnScreen = false;
    // With an earned reward the slot is already empty and WaitRewarded owns the action. One still
    // here belongs to an ad closed early and must not pass to the next request.
    if (!rewardEarned_ && actionRewarded) {
        Log::Info("Rewarded ad closed before the reward: nothing is granted");
        actionRewarded = nullptr;
    }
    rewardEarned_ = false;
    Invoke([this] { LoadRewardedAd(); }, 0.5f);
    AppOpenAdManager::ResumeFromAds = false;
    LogAdEvent("reward_ad", "RewardedVideoAdDismissedEvent");
}

// The action is taken by value because the coroutine outlives its caller; a reference would dangle
// after the first wait.
Routine AdsManager::WaitRewarded(std::function<void()> action) {
    // Both conditions must hold. With the reward at 10.0 s, an ad hidden at 10.1 s grants it at
    // about 10.2 s, and one hidden at 14.0 s at about 14.0 s.
    co_await WaitRealtime(kWaitRewardedSeconds);
    // The help is for the screen under the ad: it runs once the ad has gone.
    co_await Until([this] { return !isRewardedOnScreen; });
    if (action) action();
}

// ---------------------------------------------------------------- banner

void AdsManager::InitializeBannerAds() {
    if (!sdk) return;
    bannerSub_.Clear();
    Ref<AdsManager> self(this);
    auto& ev = sdk->banner;
    auto& u = bannerSub_.undo;
    Subscribe(u, sdk, ev.loaded, [self](const std::string& unit, const AdInfo&) {
        if (AdsManager* m = self.get()) m->OnBannerAdLoadedEvent(unit);
    });
    Subscribe(u, sdk, ev.loadFailed, [self](const std::string&, const AdError& e) {
        if (AdsManager* m = self.get()) m->OnBannerAdLoadFailedEvent(e);
    });
    Subscribe(u, sdk, ev.revenuePaid, [self](const std::string&, const AdInfo& info) {
        if (AdsManager* m = self.get()) m->OnAdRevenuePaidEvent(info);
    });
    Invoke([this] { DelayInitBanner(); }, 0.5f);
}

// Serves both the first creation and each retry after a failed load, so it must leave the flags
// right for a brand-new banner.
void AdsManager::DelayInitBanner() {
    if (!sdk) return;
    sdk->CreateBanner(BannerAdUnitId, AdViewPosition::BottomCenter);
    sdk->SetBannerExtraParameter(BannerAdUnitId, "adaptive_banner", "false");
    sdk->SetBannerBackgroundColor(BannerAdUnitId, Color(0, 0, 0, 1));
    sdk->SetBannerWidth(BannerAdUnitId, screenWidthPixels);
    // A banner the SDK has just created is hidden until it is asked to show, also when it
    // replaces one that failed. While the rectangle ad is up, HideMRECs brings it back.
    isBannerShowing = false;
    // ShowBanner returns early while isBannerShowing is set, so without the reset above a
    // recreated banner would stay hidden.
    if (!isMRecShowing) ShowBanner();
}

void AdsManager::ShowBanner() {
    if (isBannerShowing) return;
    isBannerShowing = true;
    if (sdk) sdk->ShowBanner(BannerAdUnitId);
}

void AdsManager::HideBanner() {
    if (!isBannerShowing) return;
    isBannerShowing = false;
    if (sdk) sdk->HideBanner(BannerAdUnitId);
}

void AdsManager::ToggleBannerVisibility() {
    if (sdk) {
        if (isBannerShowing)
            sdk->HideBanner(BannerAdUnitId);
        else
            sdk->ShowBanner(BannerAdUnitId);
    }
    isBannerShowing = !isBannerShowing;
}

// Subscribes afresh and creates the banner again half a second later.
void AdsManager::CheckBanner() {
    bannerSub_.Clear();
    InitializeBannerAds();
}

void AdsManager::OnBannerAdLoadedEvent(const std::string& adUnitId) {
    bannerRetryAttempt = 0;
    Log::Info("Banner Loaded:" + adUnitId);
    LogAdEvent("banner_ad", "banner_loaded");
}

void AdsManager::OnBannerAdLoadFailedEvent(const AdError& error) {
    ++bannerRetryAttempt;
    // A failed banner is created anew instead of reloaded, so its settings are applied again too.
    Invoke([this] { DelayInitBanner(); }, RetryDelay(bannerRetryAttempt));
    // The banner failure is the one event here that passes the SDK's message on to analytics.
    LogAdEvent("banner_ad", "banner_load_fail", error.message);
}

// ---------------------------------------------------------------- rectangle

void AdsManager::InitializeMRecAds() {
    if (!sdk) return;
    mrecSub_.Clear();
    Ref<AdsManager> self(this);
    auto& ev = sdk->mrec;
    auto& u = mrecSub_.undo;
    Subscribe(u, sdk, ev.loaded, [self](const std::string&, const AdInfo&) {
        if (AdsManager* m = self.get()) m->OnMRecAdLoadedEvent();
    });
    Subscribe(u, sdk, ev.loadFailed, [self](const std::string&, const AdError&) {
        if (AdsManager* m = self.get()) m->OnMRecAdLoadFailedEvent();
    });
    Subscribe(u, sdk, ev.clicked, [](const std::string&, const AdInfo&) {});
    Subscribe(u, sdk, ev.revenuePaid, [self](const std::string&, const AdInfo& info) {
        if (AdsManager* m = self.get()) m->OnAdRevenuePaidEvent(info);
    });
    Invoke([this] { DelayInitMrecs(); }, 2.0f);
}

void AdsManager::DelayInitMrecs() {
    if (!sdk) return;
    // Placed where the banner sits, which is why ShowMRECs hides the banner and DelayInitBanner
    // leaves it hidden while a rectangle is up.
    sdk->CreateMRec(MrecAdUnitId, AdViewPosition::BottomCenter);
    // A rectangle created again after a failed load is hidden until asked for.
    if (isMRecShowing) sdk->ShowMRec(MrecAdUnitId);
}

void AdsManager::ShowMRECs() {
    // Repeated calls stop here, so one visible rectangle takes one hold and adds one to the count.
    // In test mode isMRecShowing stays false, and HideMRECs returns early as well.
    if (isDebug || isMRecShowing) return;
    isMRecShowing = true;
    HideBanner();
    AppOpenAdManager::HoldForOtherAd();
    ++mrecShows;
    if (sdk) sdk->ShowMRec(MrecAdUnitId);
}

void AdsManager::HideMRECs() {
    if (!isMRecShowing) return;
    isMRecShowing = false;
    ++mrecHides;
    if (sdk) sdk->HideMRec(MrecAdUnitId);
    ShowBanner();
    // Another ad shown within these 2 s holds the flag for itself: the timer stands down.
    const uint64_t hold = AppOpenAdManager::resumeHolds;
    Invoke(
        [this, hold] {
            // If the count was 4 at the hide and an interstitial raised it to 5 within the 2 s,
            // the values differ and ResumeFromAds is left for that interstitial's own close to
            // clear.
            if (AppOpenAdManager::resumeHolds == hold) SetOnHideMRECCanShowAOA();
        },
        2.0f);
}

void AdsManager::SetOnHideMRECCanShowAOA() {
    AppOpenAdManager::ResumeFromAds = false;
}

// Subscribes afresh and recreates the rectangle after 2 s; isMRecShowing is untouched, so one that
// was up is shown again.
void AdsManager::CheckMRECS() {
    mrecSub_.Clear();
    InitializeMRecAds();
}

void AdsManager::OnMRecAdLoadedEvent() {
    mrecsRetryAttempt = 0;
}

void AdsManager::OnMRecAdLoadFailedEvent() {
    ++mrecsRetryAttempt;
    Invoke([this] { DelayInitMrecs(); }, RetryDelay(mrecsRetryAttempt));
}

// ---------------------------------------------------------------- reporting

void AdsManager::OnAdRevenuePaidEvent(const AdInfo& info) {
    // Called from inside an SDK event, so a reporting error is logged here and must not travel
    // back into the SDK.
    try {
        std::vector<AnalyticsParameter> params = {
            {"ad_platform", mediationProviderName},
            {"ad_source", info.networkName},
            {"ad_unit_name", info.adUnitIdentifier},
            {"ad_format", info.adFormat},
            {"value", info.revenue},
            {"currency", std::string("USD")},
        };
        if (analytics) {
            // The same parameters go out under two event names.
            analytics->LogEvent("ad_impression", params);
            analytics->LogEvent("ad_impression_abi", params);
        }
        if (attribution) {
            AdRevenueRecord r;
            r.monetizationNetwork = info.networkName;
            r.mediationNetwork = attributionMediationCode;
            r.revenue = info.revenue;
            r.currency = "USD";
            // This record carries text only, so the revenue is formatted. "{}" writes the shortest
            // form that reads back exactly, where std::to_string would cut a tiny amount to six
            // decimals.
            r.parameters = {{"ad_platform", LowerFirst(mediationProviderName)},
                            {"ad_source", info.networkName},
                            {"ad_unit_name", info.adUnitIdentifier},
                            {"ad_format", info.adFormat},
                            {"placement", info.placement},
                            {"value", fmt::format("{}", info.revenue)},
                            {"currency", "USD"}};
            attribution->TrackAdRevenue(r);
        }
    } catch (const std::exception& e) {
        Log::Error(std::string("Ad revenue report failed: ") + e.what());
    } catch (...) {
        Log::Error("Ad revenue report failed");
    }
}

// The first argument names the ad format, such as "inter_ad"; what happened to the ad travels in
// the placement argument. Without an AnalyticsManager the event is dropped.
void AdsManager::LogAdEvent(const std::string& evName, const std::string& placement,
                            const std::string& error) {
    if (AnalyticsManager* a = AnalyticsManager::instance.get())
        a->LogAdsEvent(evName, placement, error);
}

void AdsManager::ShowMessage(const std::string& msg) {
    if (Engine* e = Engine::Current()) e->toasts().Show(msg);
}
