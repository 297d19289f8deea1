#pragma once

#include "platform/Component.h"
#include "platform/Routine.h"

// Opens the quiz home screen 0.1 s after every start of its scene, also once the start-up
// routine (which runs once per run) is spent.
class TestShowPopupLevel : public Component {
  public:
    static constexpr float kDelay = 0.1f;

    void Start() override;

  private:
    Routine ShowHome();
};
