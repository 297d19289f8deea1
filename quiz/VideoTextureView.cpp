/*
 * Each update hands the player's clip texture to the image when it changed, falling back to the
 * current ClipPlayer.
 */
#include "quiz/VideoTextureView.h"

#include "lessons/ClipPlayer.h"
#include "platform/ui/RawImage.h"

void VideoTextureView::Update() {
    RawImage* image = target.get();
    if (!image) return;
    ClipPlayer* video = videoManager ? videoManager.get() : ClipPlayer::Current();
    if (!video) return;
    auto texture = video->ClipTexture();
    if (texture && image->texture != texture) image->texture = texture;
}
