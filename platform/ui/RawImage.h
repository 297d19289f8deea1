#pragma once

#include <memory>

#include "platform/ui/Graphic.h"
#include "platform/ui/Texture.h"

// Draws a run-time texture (a video frame) stretched over its rect.
class RawImage : public Graphic {
  public:
    RawImage() { SetRole(Role::RawImage); }
    std::shared_ptr<Texture> texture;
};
