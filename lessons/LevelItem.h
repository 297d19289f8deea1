#pragma once

#include "content/VideoData.h"
#include "platform/Component.h"
#include "platform/Ref.h"

class Button;
class GameObject;
class Image;
class Text;

// One level of the level list: the cover picture of a clip; a press plays it.
class LevelItem : public Component {
  public:
    int videoIndex = 0;
    Ref<Text> cover;
    Ref<GameObject> objDone;
    Ref<GameObject> objLock;
    Ref<GameObject> objAds;
    Ref<Image> thumbLevel;
    Ref<GameObject> trendIcon;
    Ref<Button> btnLevel;  // the whole card
    const VideoData* videoData = nullptr;

    // Binds the card's button.
    void Awake() override;
    // Shows the record; every level is open, so the badges stay hidden.
    void SetData(const VideoData* data);
    void OnItemClick();
};
