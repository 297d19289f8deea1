#pragma once

#include <memory>

#include "platform/Component.h"
#include "platform/Ref.h"

class Button;
class GameObject;
class IDevice;

// A panel that shows itself whenever the device has no network and hides again when the
// network is back; its button opens the Wi-Fi settings.
class PopupInternetConnection : public Component {
  public:
    static constexpr const char* kWifiSettings = "android.settings.WIFI_SETTINGS";

    Ref<Button> btnOk;
    Ref<GameObject> contentGO;
    std::shared_ptr<IDevice> device;
    bool isShow = false;

    void Awake() override;
    void Update() override;
    void OnShow();
    void OnHide();
    void OnBtnOkClicked();

  private:
    bool Reachable() const;
};
