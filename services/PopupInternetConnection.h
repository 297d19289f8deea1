#pragma once

#include <memory>

#include "platform/Component.h"
#include "platform/Ref.h"

class Button;
class GameObject;
class IDevice;

// A panel that shows itself whenever the device has no network and hides again when the
// network is back. Its Wi-Fi button leaves the app, so it asks the grown-ups' gate first; its
// play button puts the panel away until the network has come back and gone again, since
// packaged and cached clips, the quiz and drawing all work offline.
class PopupInternetConnection : public Component {
  public:
    static constexpr const char* kWifiSettings = "android.settings.WIFI_SETTINGS";

    Ref<Button> btnOk;
    Ref<Button> btnPlayOffline;
    Ref<GameObject> contentGO;
    std::shared_ptr<IDevice> device;
    bool isShow = false;
    bool isPutAway = false;

    void Awake() override;
    void Update() override;
    void OnShow();
    void OnHide();
    void OnBtnOkClicked();
    void OnBtnPlayOfflineClicked();

  private:
    bool Reachable() const;
};
