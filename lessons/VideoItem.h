#pragma once

#include "content/VideoData.h"
#include "platform/Component.h"
#include "platform/Ref.h"

class Image;

// A collection tile of a menu: selects its collection and opens the letter-clip screen.
class VideoItem : public Component {
  public:
    Ref<Image> coverImage;
    const VideoData* videoData = nullptr;

    void OnInit(const VideoData* data);
    void OnItemClick();
};
