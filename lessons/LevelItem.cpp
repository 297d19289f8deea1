/*
 * Fills one card of the level list from a clip record and plays that clip on a press. The press
 * goes through an ad request, whose callback starts the clip and closes the list.
 */
#include "lessons/LevelItem.h"

#include "framework/AudioManager.h"
#include "framework/FrameWorkUtility.h"
#include "framework/UIManager.h"
#include "lessons/PopupLevel.h"
#include "lessons/VideoManager.h"
#include "platform/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "services/AdRequests.h"

namespace {
void Hide(const Ref<GameObject>& go) {
    if (GameObject* g = go.get()) g->SetActive(false);
}
}  // namespace

void LevelItem::Awake() {
    FrameWorkUtility::Bind(btnLevel, [this] { OnItemClick(); });
}

void LevelItem::SetData(const VideoData* data) {
    if (!data) return;
    videoData = data;
    videoIndex = data->index;
    if (Text* t = cover.get()) t->SetText("");
    Hide(objDone);
    Hide(objLock);
    Hide(objAds);
    if (Image* thumb = thumbLevel.get()) thumb->sprite = data->coverImage;
    Hide(trendIcon);
}

void LevelItem::OnItemClick() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(AudioType::Click);
    // The callback takes the number rather than the card, which may show another clip by the time
    // it runs.
    const int index = videoIndex;
    AdRequests::ShowAdUnit(
        [index] {
            // The clip is chosen before the list closes, because OnHideHandle resumes the player
            // and would otherwise resume the earlier clip.
            if (VideoManager* player = VideoManager::instance.get()) player->PlayVideoLevel(index);
            UIManager* ui = UIManager::Instance();
            if (PopupLevel* level = ui ? ui->HidePopup<PopupLevel>() : nullptr)
                level->OnHideHandle();
        },
        "collection_select");
}
