#pragma once

#include <functional>
#include <vector>

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/ui/PointerHandlers.h"

class Graphic;

// An on/off switch; a click flips it. The optional graphic (a check mark) is enabled while on.
class Toggle : public Component, public IPointerClickHandler {
  public:
    bool isOn = false;
    bool interactable = true;
    Ref<Graphic> graphic;

    void AddListener(std::function<void(bool)> fn) { listeners_.push_back(std::move(fn)); }
    void RemoveAllListeners() { listeners_.clear(); }
    // Notifies the listeners when the value changes.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    bool IsInteractable() const;
    void Start() override { ShowGraphic(); }
    void OnPointerClick(PointerEventData& e) override;

  private:
    void ShowGraphic();
    std::vector<std::function<void(bool)>> listeners_;
};
