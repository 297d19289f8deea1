/*
 * Keeps one interstitial of the second ad SDK loaded and shows it when the interval flag in
 * AdsManager allows. A request replaces the current ad object and subscribes to its events, which
 * reach the private handlers through the main-thread dispatcher. A failed load is retried after a
 * growing attempt count is turned into a delay; a closed or failed show runs the stored
 * completion, restarts the shared interval and requests the next ad.
 */
#include "services/BackupAdsManager.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/services/ISecondAdSdk.h"
#include "platform/services/MainThread.h"
#include "platform/tween/Tween.h"
#include "services/AdsManager.h"
#include "services/AppOpenAdManager.h"
#include "services/RunAndClear.h"

void BackupAdsManager::Awake() {
    if (!Register()) return;
    GameObject::DontDestroyOnLoad(gameObject());
    if (Engine* e = Engine::Current()) e->AddQuitListener([] { actionFullAds = nullptr; });
    // Without an SDK interstitialAd stays null, so ShowInterstitialAd goes straight to running the
    // caller's action.
    if (!sdk) {
        Log::Warning("BackupAdsManager: no second ad SDK; the backup interstitial is off");
        return;
    }
    sdk->Initialize([] {});
    RequestAndLoadInterstitialAd();
}

void BackupAdsManager::OnDestroy() {
    DestroyInterstitialAd();
    Singleton::OnDestroy();
}

// The handlers are removed before Destroy so that tearing the ad down cannot raise an event into
// this object. With no ad held this does nothing, which lets each new request call it first.
void BackupAdsManager::DestroyInterstitialAd() {
    if (!interstitialAd) return;
    interstitialAd->onLoaded.Clear();
    interstitialAd->onFailedToLoad.Clear();
    interstitialAd->onClosed.Clear();
    interstitialAd->onFailedToShow.Clear();
    interstitialAd->Destroy();
    interstitialAd.reset();
}

void BackupAdsManager::RequestAndLoadInterstitialAd() {
    if (!sdk) return;
    DestroyInterstitialAd();
    interstitialAd = sdk->CreateInterstitial(adUnitId);
    Dispatcher& main = Engine::Current()->dispatcher();
    // The handlers hold a Ref and check it when they run, because an event may be delivered after
    // this component is gone.
    Ref<BackupAdsManager> self(this);
    // Even the loaded event, which only resets the counter, goes through the dispatcher:
    // nothing of this object is touched off the main thread.
    interstitialAd->onLoaded.Subscribe(OnMainThread<>(main, [self] {
        if (BackupAdsManager* b = self.get()) b->OnAdLoaded();
    }));
    interstitialAd->onFailedToLoad.Subscribe(OnMainThread<AdError>(main, [self](AdError) {
        if (BackupAdsManager* b = self.get()) b->OnAdFailedToLoad();
    }));
    interstitialAd->onClosed.Subscribe(OnMainThread<>(main, [self] {
        if (BackupAdsManager* b = self.get()) b->OnAdClosed(true);
    }));
    interstitialAd->onFailedToShow.Subscribe(OnMainThread<AdError>(main, [self](AdError) {
        if (BackupAdsManager* b = self.get()) b->OnAdClosed(false);
    }));
    interstitialAd->LoadAd();
}

void BackupAdsManager::OnAdLoaded() {
    interstitialRetryAttempt = 0;
}

// The counter rises before the delay is computed, so the first failure passes 1 to RetryDelay and
// the second in a row passes 2. A successful load sets it back to 0.
void BackupAdsManager::OnAdFailedToLoad() {
    ++interstitialRetryAttempt;
    Tween::DelayedCall(
        AdsManager::RetryDelay(interstitialRetryAttempt),
        [this] { RequestAndLoadInterstitialAd(); }, false)
        .SetTarget(this);
}

void BackupAdsManager::OnAdClosed(bool clearResumeFromAds) {
    isOnScreen = false;
    if (actionFullAds) {
        RunAndClear(actionFullAds);
        // The interval timer is started on the AdsManager, so it runs as that component's routine
        // and not as one of this object.
        if (AdsManager* ads = AdsManager::instance.get()) {
            ads->doneAdsInterval = false;
            ads->StartCoroutine(ads->WaitEndAdsInterval());
        }
    }
    if (clearResumeFromAds) AppOpenAdManager::ResumeFromAds = false;
    // The request made after half a second also destroys the ad that has just ended, since
    // RequestAndLoadInterstitialAd begins by dropping the old object.
    Tween::DelayedCall(
        0.5f, [this] { RequestAndLoadInterstitialAd(); }, false)
        .SetTarget(this);
}

void BackupAdsManager::ShowInterstitialAd(std::function<void()> actionDone) {
    AdsManager* ads = AdsManager::instance.get();
    // A missing AdsManager, an interval still running, no ad object or an ad not yet loaded all
    // lead to the immediate call at the end.
    if (ads && ads->doneAdsInterval && interstitialAd && interstitialAd->IsLoaded()) {
        AppOpenAdManager::HoldForOtherAd();
        ads->doneAdsInterval = false;
        // The state is set before Show, so a close or failure event finds the completion and the
        // flags ready.
        actionFullAds = std::move(actionDone);
        isOnScreen = true;
        interstitialAd->Show();
        return;
    }
    if (actionDone) actionDone();
}
