#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "content/VideoData.h"
#include "framework/Singleton.h"
#include "lessons/ClipCache.h"
#include "lessons/ClipPlayer.h"
#include "platform/Ref.h"
#include "platform/Routine.h"

class Animator;
class Button;
class ClipWord;
class GameObject;
class Image;
class PanelHandle;
class TutorialHandle;
class VideoAsset;
class VideoPlayer;
struct Sprite;

// The letter-clip player of "Story": playlist, controls, progress counters and the download
// and cache of clips that are not packaged. Other features see it only as a ClipPlayer.
// A second controller while the first lives is refused: it stays unregistered.
class VideoManager : public Singleton<VideoManager, SecondInstance::IsRefused, ClipPlayer> {
  public:
    Ref<TutorialHandle> tutorialHandle;
    Ref<PanelHandle> panelHandle;
    Ref<Image> progressBar;
    Ref<GameObject> progressPopup;
    Ref<Button> Left;
    Ref<Button> Right;
    Ref<Button> btnPause;
    Ref<Button> btnReplay;
    Ref<Button> btnHome;
    Ref<Button> btnList;
    Ref<Button> btnVideoArea;  // the picture itself: a tap on it
    Ref<VideoPlayer> videoPlayer;
    Ref<ClipWord> clipWord;  // the word under the picture (words theme)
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
    // Shown after a failed download: a picture and "No internet — tap to try again"; a tap on
    // the video area then tries again.
    Ref<GameObject> retryCard;
    RoutineHandle downloadRoutine;
    RoutineHandle downloadFullRoutine;
    RoutineHandle downloadVideoRoutine;

    static constexpr float kCoverAfterPrepare = 0.25f;
    static constexpr float kDisabledArrowAlpha = 0.4f;  // the look of an arrow out of use

    // The clip player's contract.
    void PlayVideoLevel(int levelIndex) override;
    void StopVideo() override;
    void AddEndVideoAction(std::function<void(VideoPlayer*)> action) override;
    std::shared_ptr<Texture> ClipTexture() const override;
    void ShowLevelList() override;
    void AddLevelListClosedAction(std::function<void()> action) override;

    // Resumes where the player stands (no rewind, no sound).
    void ReplayVideo();

    // The screen's controls.
    void Next();
    void OnPausePlayClick();
    void Replay();
    void ShowListLevelPopup();
    void OnVideoClick();
    void Main();
    // The left arrow: the clip before the current one.
    void Previous();

    void NextHandle();
    void PauseVideo();
    void PlayClip(int i);
    void OnPlayHandle(int i);
    void PopupHandle(bool value);
    void DisableButton(bool value);
    void SetButtonPlayPauseIcon(int type);
    void ArrowAnimHandle();
    void ResetAnimArrow();
    void ClearOutRenderTexture();
    void LoadVideoAsset(const VideoAsset* videoLoad);
    void OnBtnAdsClick();
    void OnUnlockVideo(int index);
    void OnVideoFinished(VideoPlayer* player);
    void OnVideoPrepare(VideoPlayer* player);

    // The download routines: each start stops the running routine of its kind first.
    void StartDownLoadVideo(int index);
    void StartRequestData(const std::vector<VideoData>& videoDatas);
    void StartDownloadFullVideo(const std::vector<VideoData>& videoDatas);
    Routine DownLoadVideo(int index);
    Routine RequestVideoData(std::vector<VideoData> videoDatas);
    Routine DownloadFullVideo(std::vector<VideoData> videoDatas);

    int Count() const { return static_cast<int>(GlyphieClips.size()); }
    // The single-clip routine is fetching the current clip.
    bool IsDownloading() const;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

  private:
    Routine FetchPass(std::vector<VideoData> videoDatas, bool logNames);
    // Stops a pending single-clip routine, so that it cannot start its clip later.
    void StopSingleClipRoutine();
    // The player has a source and no download is about to replace it.
    bool HasClipToPlay() const;
    void ShowProgress(bool on);
    void ShowRetryCard(bool on);
    void RetryDownload();
    void PlayFile(const std::string& path);
    void SetArrowState(const Ref<Button>& arrow, const char* state);
    void SetInteractable(const Ref<Button>& button, bool on);
    void PlayClick();
    int GameModeValue() const;
    int IndexMode() const;

    // The single-clip fetch under way, so that a new choice can drop its transfer at once.
    std::shared_ptr<ClipFetch> clipFetch_;
    // The same for the full pass, which a new start replaces.
    std::shared_ptr<ClipFetch> fullPassFetch_;
    // Clips removed because the player could not open them: fetched again once only.
    std::set<std::string> healed_;
};
