#pragma once

#include <memory>
#include <string>

#include "content/GameMode.h"
#include "content/VideoAsset.h"
#include "framework/Singleton.h"
#include "platform/Component.h"
#include "platform/Ref.h"

// The state the main menu hands to the lesson scene. Not a MonoSingleton: the newest object
// always becomes `instance`.
class GlobalState : public Singleton<GlobalState, SecondInstance::Replaces> {
  public:
    // Base address of the content server (absolute, ending in "/"); authored from the
    // settings file, see UrlSetting.
    std::string url;
    std::shared_ptr<const VideoAsset> videoDatasList;
    const VideoData* videoData = nullptr;
    float countTimeModeStory = 0;
    float countTimeModeDraw = 0;
    int indexMode = 0;
    int videoCount = 0;
    GameMode gameMode = GameMode::abc_tova;

    // Picks a record of the video list by number (videoData none when there is none).
    void SetVideoAsset(int index);

    void Start() override;
};
