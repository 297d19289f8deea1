#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"

class Image;
class Text;

// An ad slot of the level list. Nothing fills native ads yet, so a slot that never had an ad
// stays hidden.
class LevelNativeAds : public Component {
  public:
    Ref<Image> bigIcon;
    Ref<Image> smallIconChoice;
    Ref<Text> headline;
    Ref<Text> advertiser;
    Ref<Text> cta;
    bool hasAD = false;

    // Shows or hides the slot; showing marks it as having had an ad.
    void SetActive(bool isActive);
    // Shows the slot again if it has had an ad.
    void CheckActive();
};
