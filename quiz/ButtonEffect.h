#pragma once

#include "platform/Component.h"
#include "platform/ui/PointerHandlers.h"

// Press feedback of a button: it shrinks while held and gives a medium haptic tap; with
// isScale it also pulses gently while idle to draw the child's eye.
class ButtonEffect : public Component, public IPointerDownHandler, public IPointerUpHandler {
  public:
    bool isScale = false;

    static constexpr float kPressedScale = 0.9f;
    static constexpr float kPulseHigh = 1.05f;
    static constexpr float kPulseLow = 0.95f;
    static constexpr float kPulseHalf = 0.5f;

    void OnEnable() override;
    void OnDisable() override;
    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;

  private:
    void StartPulse();
};
