#pragma once

#include "platform/Component.h"

// Developer aid: while the A key is held, the view is saved to "A.png" in the data folder.
class CaptureScene : public Component {
  public:
    void Update() override;

    static constexpr const char* kFileName = "A.png";
};
