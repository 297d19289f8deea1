#include "quiz/VideoTextureView.h"

#include "lessons/VideoManager.h"
#include "platform/ui/RawImage.h"
#include "platform/video/VideoPlayer.h"

void VideoTextureView::Update() {
    RawImage* image = target.get();
    if (!image) return;
    VideoManager* video = videoManager ? videoManager.get() : VideoManager::instance.get();
    VideoPlayer* player = video ? video->videoPlayer.get() : nullptr;
    if (player && image->texture != player->targetTexture) image->texture = player->targetTexture;
}
