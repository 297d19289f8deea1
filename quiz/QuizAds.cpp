/*
 * Forwards the quiz's ad calls to AdsManager when an instance exists. Without one, Interstitial
 * runs its completion at once so navigation goes on, while Reward drops its completion, as no
 * reward was earned; the other calls do nothing.
 */
#include "quiz/QuizAds.h"

#include "services/AdsManager.h"

void QuizAds::Interstitial(std::function<void()> actionDone, const std::string& position) {
    if (AdsManager* ads = AdsManager::instance.get()) {
        ads->ShowAdUnit(std::move(actionDone), position, {}, false);
        return;
    }
    if (actionDone) actionDone();
}

void QuizAds::Reward(std::function<void()> actionDone) {
    if (AdsManager* ads = AdsManager::instance.get())
        ads->ShowRewardVideo(std::move(actionDone), "");
}

void QuizAds::ShowMRECs() {
    if (AdsManager* ads = AdsManager::instance.get()) ads->ShowMRECs();
}

void QuizAds::HideMRECs() {
    if (AdsManager* ads = AdsManager::instance.get()) ads->HideMRECs();
}

void QuizAds::SetDone() {
    if (AdsManager* ads = AdsManager::instance.get()) ads->SetDone();
}
