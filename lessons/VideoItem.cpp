/*
 * Ties a menu tile to a collection record. A press stores the choice in the global state before
 * loading the screen, which takes its clip list from there.
 */
#include "lessons/VideoItem.h"

#include "content/GlobalState.h"
#include "platform/SceneManager.h"
#include "platform/ui/Image.h"

void VideoItem::OnInit(const VideoData* data) {
    if (!data) return;
    if (Image* img = coverImage.get()) img->sprite = data->coverImage;
    videoData = data;
}

void VideoItem::OnItemClick() {
    if (!videoData) return;
    if (GlobalState* global = GlobalState::instance.get()) global->SetVideoAsset(videoData->index);
    SceneManager::LoadScene("Story");
}
