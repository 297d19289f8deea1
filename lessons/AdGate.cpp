/*
 * Forwards interstitial and MREC requests to the AdsManager instance; without one, a non-empty
 * done runs synchronously inside ShowAdUnit and the MREC calls do nothing.
 */
#include "lessons/AdGate.h"

#include "services/AdsManager.h"

void AdGate::ShowAdUnit(std::function<void()> done, const std::string& position) {
    if (AdsManager* ads = AdsManager::instance.get())
        ads->ShowAdUnit(std::move(done), position, {}, false);
    else if (done)
        done();
}

void AdGate::ShowMRECs() {
    if (AdsManager* ads = AdsManager::instance.get()) ads->ShowMRECs();
}

void AdGate::HideMRECs() {
    if (AdsManager* ads = AdsManager::instance.get()) ads->HideMRECs();
}
