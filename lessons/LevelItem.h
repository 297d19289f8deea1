#pragma once

#include "content/VideoData.h"
#include "platform/Component.h"
#include "platform/Ref.h"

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
    const VideoData* videoData = nullptr;

    // Shows the record; every level is open, so the badges stay hidden.
    void SetData(const VideoData* data);
    void OnItemClick();
};
