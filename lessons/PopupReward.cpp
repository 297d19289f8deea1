#include "lessons/PopupReward.h"

#include "lessons/VideoManager.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Image.h"

void PopupReward::OnInit() {
    // The player is not under the popup: the binding holds a handle.
    Ref<VideoManager> player = videoManager;
    Bind(btnWatch, [player] {
        if (VideoManager* vm = player.get()) vm->OnBtnAdsClick();
    });
    Bind(btnClose, [this] { OnHide(); });
    PopupBase::OnInit();
}

void PopupReward::SetThump(std::shared_ptr<Sprite> thumb) {
    if (Image* img = thump.get()) img->sprite = std::move(thumb);
    if (Animator* anim = animationShow.get()) anim->Play("Reward");
}

void PopupReward::OnUnlockVideo(int /*videoIndex*/) {
    OnHide();
}
