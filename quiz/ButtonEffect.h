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
    // The pulse moves 30 times a second: as smooth to the eye at this size and speed, and a
    // menu that only pulses draws every other frame.
    static constexpr float kPulseSteps = 30.f;

    void OnEnable() override;
    void OnDisable() override;
    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;

  private:
    void StartPulse();
};
