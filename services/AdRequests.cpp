/*
 * Forwards static calls to whichever service instance exists at that moment and holds no state of
 * its own. Where an instance or popup is absent, the interstitial, app-open and loading-popup
 * requests run their completion at once so the caller's flow continues, while the other ad calls
 * do nothing. IsAppCovered gathers the on-screen state of these services into one answer that
 * screens can poll.
 */
#include "services/AdRequests.h"

#include <algorithm>

#include "framework/UIManager.h"
#include "platform/GameObject.h"
#include "platform/services/IMediationAds.h"
#include "platform/ui/CanvasGroup.h"
#include "services/AdsManager.h"
#include "services/AppOpenAdManager.h"
#include "services/BackupAdsManager.h"
#include "services/NotificationManager.h"
#include "services/PopupLoadInter.h"
#include "services/PopupParentGate.h"
#include "services/RateUs.h"

void AdRequests::ShowAdUnit(std::function<void()> actionDone, const std::string& position) {
    if (AdsManager* ads = AdsManager::instance.get()) {
        // The callback is moved only on this returning branch, so the fallback below still holds
        // it.
        ads->ShowAdUnit(std::move(actionDone), position, {}, false);
        return;
    }
    if (actionDone) actionDone();
}

// Without a manager the callback is dropped, so no reward is given.
void AdRequests::ShowRewardVideo(std::function<void()> actionDone, const std::string& position) {
    if (AdsManager* ads = AdsManager::instance.get())
        ads->ShowRewardVideo(std::move(actionDone), position);
}

void AdRequests::ShowMRECs() {
    if (AdsManager* ads = AdsManager::instance.get()) ads->ShowMRECs();
}

void AdRequests::HideMRECs() {
    if (AdsManager* ads = AdsManager::instance.get()) ads->HideMRECs();
}

float AdRequests::BottomInset() {
    AdsManager* ads = AdsManager::instance.get();
    if (!ads || ads->isDebug || !ads->sdk) return 0;
    // The higher top edge wins: tops of 90 and 600 give 600. Debug mode or a missing SDK gives 0
    // before any frame is read.
    return std::max(ads->sdk->BannerFrame(ads->BannerAdUnitId).Top(),
                    ads->sdk->MRecFrame(ads->MrecAdUnitId).Top());
}

void AdRequests::SetDone() {
    if (AdsManager* ads = AdsManager::instance.get()) ads->SetDone();
}

void AdRequests::ShowAdIfAvailable(std::function<void()> actionDone) {
    if (AppOpenAdManager* ads = AppOpenAdManager::instance.get()) {
        ads->ShowAdIfAvailable(std::move(actionDone));
        return;
    }
    if (actionDone) actionDone();
}

void AdRequests::OnLoadingFinished() {
    if (AppOpenAdManager* ads = AppOpenAdManager::instance.get()) {
        ads->isStart = false;
        ads->isFirstOpen = true;
    }
}

void AdRequests::ShowLoadAds(std::function<void()> action) {
    UIManager* ui = UIManager::Instance();
    // A missing UIManager and a missing popup both end as null here, and the action then runs
    // directly.
    if (auto* popup = ui ? ui->ShowPopup<PopupLoadInter>() : nullptr) {
        popup->ShowLoadAds(std::move(action));
        return;
    }
    if (action) action();
}

void AdRequests::AskParent(std::function<void()> onPass, std::function<void()> onCancel) {
    PopupParentGate::Ask(std::move(onPass), std::move(onCancel));
}

void AdRequests::ShowRateUs() {
    if (UIManager* ui = UIManager::Instance()) ui->ShowPopup<RateUs>();
}

bool AdRequests::RemindersOn() {
    return NotificationManager::RemindersOn();
}

void AdRequests::SetReminders(bool isOn) {
    if (NotificationManager* reminders = NotificationManager::instance.get()) {
        reminders->SetReminders(isOn);
        return;
    }
    NotificationManager::StoreReminders(isOn);  // no planner in this scene
}

bool AdRequests::IsAppCovered() {
    if (AdsManager* ads = AdsManager::instance.get(); ads && ads->FullScreenAdShowing())
        return true;
    if (BackupAdsManager* backup = BackupAdsManager::instance.get(); backup && backup->isOnScreen)
        return true;
    if (AppOpenAdManager* open = AppOpenAdManager::instance.get(); open && open->isOnScreen)
        return true;
    UIManager* ui = UIManager::Instance();
    RateUs* rate = ui ? ui->GetPopup<RateUs>() : nullptr;
    // Being active is not enough: a prompt that is still active but faded to alpha 0 does not
    // count as covering, or the waiting screens would stay paused. Without a CanvasGroup, being
    // active decides.
    if (!rate || !rate->gameObject()->activeInHierarchy()) return false;
    const CanvasGroup* group = rate->canvasGroup.get();
    return !group || group->alpha > 0;
}
