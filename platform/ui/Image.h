#pragma once

#include <memory>

#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

enum class FillMethod { None, Horizontal, Vertical, Radial360 };

// A sprite (or a plain colour without one), optionally partly filled.
class Image : public Graphic {
  public:
    Image() { SetRole(Role::Image); }
    std::shared_ptr<Sprite> sprite;
    float fillAmount = 1;
    FillMethod fillMethod = FillMethod::None;
    int fillOrigin = 0;
    bool preserveAspect = false;

    // Sizes the rect to the sprite's pixel size, when known.
    void SetNativeSize();
};
