#include "services/PopupInternetConnection.h"

#include "framework/FrameWorkUtility.h"
#include "platform/GameObject.h"
#include "platform/services/IDevice.h"
#include "platform/ui/Button.h"

void PopupInternetConnection::Awake() {
    FrameWorkUtility::Bind(btnOk, [this] { OnBtnOkClicked(); });
    if (GameObject* c = contentGO.get()) c->SetActive(false);
}

bool PopupInternetConnection::Reachable() const {
    // Without a device to ask, the panel never claims the network is gone.
    return !device || device->IsReachable();
}

void PopupInternetConnection::Update() {
    if (isShow && Reachable()) OnHide();
    if (!Reachable() && !isShow) OnShow();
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
    if (device) device->StartActivity(kWifiSettings);
}
