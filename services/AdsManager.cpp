#include "services/AdsManager.h"

#include "platform/Engine.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/Toasts.h"
#include "platform/tween/Tween.h"

void AdsManager::Awake() {
    instance = Ref<AdsManager>(this);
    GameObject::DontDestroyOnLoad(gameObject());
    if (Engine::Current()->store().HasKey(kRateKey)) SetDone();
}

void AdsManager::OnDestroy() {
    if (instance.get() == this) instance.reset();
}

void AdsManager::ShowAdUnit(std::function<void()> actionDone, const std::string& position,
                            std::function<void()> /*hasAd*/, bool /*ignore_ads_interval*/) {
    forceAdsPosition = position;
    // No interstitial network is attached yet: the step goes on at once.
    if (actionDone) actionDone();
}

void AdsManager::ShowRewardVideo(std::function<void()> actionDone, const std::string& position) {
    rewardAdsPosition = position;
    if (isDebug) {
        if (actionDone) actionDone();
        return;
    }
    // Nothing is ready: the help stays locked and the child is told so.
    Engine::Current()->toasts().Show(kNotReadyToast);
}

void AdsManager::ShowMRECs() {
    if (isDebug || isMRECShowing) return;
    isMRECShowing = true;
    ++mrecShows;
}

void AdsManager::HideMRECs() {
    if (!isMRECShowing) return;
    isMRECShowing = false;
    ++mrecHides;
}

void AdsManager::SetDone() {
    auto& store = Engine::Current()->store();
    if (store.HasKey(kGateKey)) return;
    store.SetInt(kGateKey, 1);
    store.Flush();
}

bool AdsManager::IsDone() const {
    return Engine::Current()->store().HasKey(kGateKey);
}
