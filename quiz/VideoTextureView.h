#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"

class ClipPlayer;
class RawImage;

// Shows the lesson player's picture in a quiz area. The player may be given its video
// output after the scene is built, so the picture is looked up every frame.
class VideoTextureView : public Component {
  public:
    Ref<ClipPlayer> videoManager;
    Ref<RawImage> target;

    void Update() override;
};
