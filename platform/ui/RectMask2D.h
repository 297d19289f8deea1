#pragma once

#include "platform/Component.h"

// Clips its children to its rect, for drawing and for touches (a scroll view's viewport).
class RectMask2D : public Component {
  public:
    RectMask2D() { SetRole(Role::RectMask); }
};
