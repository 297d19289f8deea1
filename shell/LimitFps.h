#pragma once

#include "platform/Component.h"

// Caps the frame rate (vertical sync off).
class LimitFps : public Component {
  public:
    int targetFrameRate = 60;

    void Start() override;
};
