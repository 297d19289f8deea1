/*
 * Keeps one app-open ad loaded ahead and shows it on request or when the app returns to the
 * foreground. LoadAd sends a request whose answer reaches OnAdLoaded on the main thread.
 * ShowAdIfAvailable parks the caller's completion in actionFullAds and shows the ad; the handler
 * that ends the ad then drops it and loads the next. The flags and the completion are static, so
 * other ad code can raise ResumeFromAds without holding this object.
 */
#include "services/AppOpenAdManager.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/services/ISecondAdSdk.h"
#include "platform/services/MainThread.h"
#include "services/AdsManager.h"
#include "services/RemoteConfigControl.h"
#include "services/RunAndClear.h"

void AppOpenAdManager::Awake() {
    if (!Register()) return;
    GameObject::DontDestroyOnLoad(gameObject());
    // The shared flags and the pending completion belong to this run of the app.
    ResumeFromAds = false;
    ConfigResumeApp = true;
    actionFullAds = nullptr;
    // The static slot outlives this component, so quitting empties it and releases whatever the
    // completion captured.
    if (Engine* e = Engine::Current())
        e->AddQuitListener([] {
            actionFullAds = nullptr;
            ResumeFromAds = false;
        });
    LoadAd();
}

void AppOpenAdManager::LoadAd() {
    // An ad still held blocks a new request, so the handlers must reset `ad` before they call
    // this.
    if (ad || !sdk) return;
    Ref<AppOpenAdManager> self(this);
    // The answer may come on the SDK's thread; it is taken over on the main thread.
    sdk->LoadAppOpenAd(
        ID_TIER_1, ScreenOrientation::Portrait,
        OnMainThread<std::shared_ptr<IAppOpenAdObject>, std::optional<AdError>>(
            Engine::Current()->dispatcher(),
            [self](std::shared_ptr<IAppOpenAdObject> loaded, std::optional<AdError> error) {
                if (AppOpenAdManager* m = self.get()) m->OnAdLoaded(std::move(loaded), error);
            }));
}

void AppOpenAdManager::OnAdLoaded(std::shared_ptr<IAppOpenAdObject> loaded,
                                  std::optional<AdError> error) {
    // In debug mode the answer is dropped without keeping an ad or retrying; ShowAdIfAvailable
    // shows nothing in that mode either.
    if (AdsManager* ads = AdsManager::instance.get(); ads && ads->isDebug) return;
    if (loaded && !error) {
        ad = std::move(loaded);
        tierIndex = 1;
        actionFullAds = nullptr;
        return;
    }
    Log::Info("Failed to load the ad. (reason: " + (error ? error->message : std::string()) + ")");
    // tierIndex only counts attempts, since LoadAd requests ID_TIER_1 each time. Starting from 1,
    // the first failure gives 2 and the second 3, each followed by a new request; the third gives
    // 4, which resets it to 1 and ends the round.
    ++tierIndex;
    if (tierIndex > 3) {
        tierIndex = 1;
        return;
    }
    LoadAd();
}

void AppOpenAdManager::ShowAdIfAvailable(std::function<void()> actionDone) {
    AdsManager* ads = AdsManager::instance.get();
    const bool testMode = ads && ads->isDebug;
    RemoteConfigControl* rc = RemoteConfigControl::instance.get();
    const bool switchedOff = rc && rc->appOpenAds == 0;
    if (testMode || switchedOff || !IsAdAvailable() || isShowingAd) {
        if (actionDone) actionDone();
        return;
    }
    Dispatcher& main = Engine::Current()->dispatcher();
    Ref<AppOpenAdManager> self(this);
    // Clearing first keeps one handler per event even when the same ad object passes through here
    // again.
    ad->onPresented.Clear();
    ad->onImpression.Clear();
    ad->onPaid.Clear();
    ad->onDismissed.Clear();
    ad->onFailedToPresent.Clear();
    ad->onPresented.Subscribe(OnMainThread<>(main, [self] {
        if (AppOpenAdManager* m = self.get()) m->HandlePresented();
    }));
    ad->onImpression.Subscribe(OnMainThread<>(main, [] { Log::Info("Recorded ad impression"); }));
    ad->onPaid.Subscribe(OnMainThread<AdValue>(main, [self](AdValue v) {
        if (AppOpenAdManager* m = self.get()) m->HandlePaid(v);
    }));
    ad->onDismissed.Subscribe(OnMainThread<>(main, [self] {
        if (AppOpenAdManager* m = self.get()) m->HandleDismissed();
    }));
    ad->onFailedToPresent.Subscribe(OnMainThread<AdError>(main, [self](AdError e) {
        if (AppOpenAdManager* m = self.get()) m->HandleFailedToPresent(e);
    }));
    // The completion is stored before Show, so the first event that ends the wait finds it in
    // place.
    actionFullAds = std::move(actionDone);
    isOnScreen = true;
    ad->Show();
}

void AppOpenAdManager::HandlePresented() {
    Log::Info("Displayed app open ad");
    isShowingAd = true;
}

void AppOpenAdManager::HandlePaid(const AdValue& value) {
    // The paid event can come while the ad is still up, so the caller may continue underneath it.
    // The slot is empty afterwards, and the dismissal does not run the completion again.
    if (actionFullAds) RunAndClear(actionFullAds);
    Log::Info("Received paid event. (currency: " + value.currencyCode +
              ", value: " + std::to_string(value.valueMicros));
}

void AppOpenAdManager::HandleDismissed() {
    // The ad and both flags are cleared before the completion runs. If the completion asks for
    // another app-open ad, it finds none available and its own action runs at once.
    ad.reset();
    isShowingAd = false;
    isOnScreen = false;
    if (actionFullAds) RunAndClear(actionFullAds);
    LoadAd();
}

void AppOpenAdManager::HandleFailedToPresent(const AdError& error) {
    Log::Info("App open ad failed to present: " + error.message);
    ad.reset();
    isOnScreen = false;
    if (actionFullAds) RunAndClear(actionFullAds);
    LoadAd();
}

void AppOpenAdManager::OnApplicationPause(bool paused) {
    if (paused) return;
    if (ConfigResumeApp && !ResumeFromAds && !isStart) ShowAdIfAvailable({});
}
