#pragma once

#include <memory>

#include "framework/PopupBase.h"
#include "platform/Ref.h"

class Animator;
class Button;
class Image;
class VideoManager;
struct Sprite;

// The reward popup of a locked clip. Every level is open, so nothing opens it yet.
class PopupReward : public PopupBase {
  public:
    Ref<Image> thump;
    Ref<Animator> animationShow;
    Ref<Button> btnWatch;
    Ref<Button> btnClose;
    Ref<VideoManager> videoManager;  // the player whose rewarded ad unlocks the clip

    void OnInit() override;
    void SetThump(std::shared_ptr<Sprite> thumb);
    // Closes the popup; the clip is started by the player.
    void OnUnlockVideo(int videoIndex);
};
