#pragma once

#include "platform/Component.h"
#include "platform/Routine.h"

// A timer of the drawing area that only notes, every 180 to 499 s, when an ad could be shown.
class TimeAds : public Component {
  public:
    void Awake() override;

  private:
    Routine Tick();
};
