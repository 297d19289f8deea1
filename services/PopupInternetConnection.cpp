/*
 * Compares the network state with the panel state every frame and opens or closes the panel when
 * they disagree. The buttons work through the same state: one asks the parent gate before opening
 * the Wi-Fi settings, the other sets isPutAway, which keeps Update from reopening the panel.
 */
#include "services/PopupInternetConnection.h"

#include "framework/FrameWorkUtility.h"
#include "platform/GameObject.h"
#include "platform/services/IDevice.h"
#include "platform/ui/Button.h"
#include "services/PopupParentGate.h"

void PopupInternetConnection::Awake() {
    FrameWorkUtility::Bind(btnOk, [this] { OnBtnOkClicked(); });
    FrameWorkUtility::Bind(btnPlayOffline, [this] { OnBtnPlayOfflineClicked(); });
    if (GameObject* c = contentGO.get()) c->SetActive(false);
}

bool PopupInternetConnection::Reachable() const {
    // Without a device to ask, the panel never claims the network is gone.
    return !device || device->IsReachable();
}

void PopupInternetConnection::Update() {
    const bool reachable = Reachable();
    // Only a reachable network lifts the put-away mark, so the next loss shows the panel again.
    if (reachable) isPutAway = false;
    if (isShow && reachable) OnHide();
    if (!reachable && !isShow && !isPutAway) OnShow();
}

void PopupInternetConnection::OnShow() {
    isShow = true;
    if (GameObject* c = contentGO.get()) c->SetActive(true);
}

void PopupInternetConnection::OnHide() {
    isShow = false;
    if (GameObject* c = contentGO.get()) c->SetActive(false);
}

void PopupInternetConnection::OnBtnOkClicked() {
    // The gate may answer later, so the callback holds the device weakly and does nothing if it is
    // gone.
    std::weak_ptr<IDevice> target = device;
    PopupParentGate::Ask([target] {
        if (auto d = target.lock()) d->StartActivity(kWifiSettings);
    });
}

void PopupInternetConnection::OnBtnPlayOfflineClicked() {
    // Without this mark the next Update would reopen the panel while still offline.
    isPutAway = true;
    OnHide();
}
