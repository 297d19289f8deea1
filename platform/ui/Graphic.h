#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

// Something drawn in its rect; with raycastTarget it also takes touches there.
class Graphic : public Component {
  public:
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;
};
