#pragma once

#include <vector>

#include "platform/Math.h"

// One thing the child did on a page: a brush line through points (in page pixels), or the
// clearing of the whole page.
struct PaintStroke {
    Color color;
    float radius = 0;
    std::vector<Vector2> points;
    bool clear = false;
};
