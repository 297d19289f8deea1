#pragma once

#include "platform/Math.h"

// One pointer's state as handed to the handlers, in reference space.
struct PointerEventData {
    Vector2 position;       // now
    Vector2 pressPosition;  // where it went down
    Vector2 delta;          // since the previous event of this pointer
    int pointerId = 0;
};
