#include "lessons/PopupReward.h"

#include "platform/ui/Animator.h"
#include "platform/ui/Image.h"

void PopupReward::SetThump(std::shared_ptr<Sprite> thumb) {
    if (Image* img = thump.get()) img->sprite = std::move(thumb);
    if (Animator* anim = animationShow.get()) anim->Play("Reward");
}

void PopupReward::OnUnlockVideo(int /*videoIndex*/) {
    OnHide();
}
