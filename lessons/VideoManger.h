#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/VideoData.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Routine.h"

class Animator;
class Button;
class GameObject;
class Image;
class PanelHandle;
class TutorialHandle;
class VideoAsset;
class VideoPlayer;
struct Sprite;

// The letter-clip player of "Story": playlist, controls, progress counters and the download
// and cache of clips that are not packaged. The quiz's result screen and gallery use
// PlayVideoLevel, ReplayVideo, StopVideo and AddEndVideoAction.
class VideoManger : public Component {
  public:
    static inline Ref<VideoManger> instance;

    Ref<TutorialHandle> tutorialHandle;
    Ref<PanelHandle> panelHandle;
    Ref<Image> progressBar;
    Ref<GameObject> progressPopup;
    Ref<Button> Left;
    Ref<Button> Right;
    Ref<Button> btnPause;
    Ref<Button> btnReplay;
    Ref<VideoPlayer> videoPlayer;
    std::vector<const VideoData*> GlyphieClips;
    Ref<GameObject> popup;
    std::shared_ptr<Sprite> playIcon;
    std::shared_ptr<Sprite> pauseIcon;
    Ref<Image> pausePlayBtn;
    int NowPlay = 0;
    int maxVideoDownload = 10;
    std::string videoURL;
    const VideoAsset* videoAsset = nullptr;
    bool isVideoFinished = false;
    RoutineHandle downloadRoutine;
    RoutineHandle downloadFullRoutine;
    RoutineHandle downloadVideoRoutine;

    // Plays clip `levelIndex` of the playlist from the start.
    void PlayVideoLevel(int levelIndex);
    // Resumes where the player stands (no rewind, no sound).
    void ReplayVideo();
    void StopVideo();
    // Runs `action` on every end of a clip, beside the controller's own handler.
    void AddEndVideoAction(std::function<void(VideoPlayer*)> action);
};
