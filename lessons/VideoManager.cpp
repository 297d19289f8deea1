/*
 * Runs the letter-clip screen: it picks clip numbers, hands files to the video player, fetches
 * missing files and records progress in the key-value store. A choice goes through PlayClip to
 * OnPlayHandle, which plays a packaged file at once or starts DownLoadVideo; that ends in PlayFile
 * or the retry card. NowPlay is the shared state: it is set before PlayClip, and the end-of-clip
 * handler, the arrows and a retry read it. Of the three download routines, only the one for the
 * chosen clip starts playback; the two passes over the list just fill the cache.
 */
#include "lessons/VideoManager.h"

#include <fmt/format.h>

#include <filesystem>

#include "content/GlobalState.h"
#include "content/LearningRecord.h"
#include "content/StoreKeys.h"
#include "content/VideoAsset.h"
#include "framework/AudioManager.h"
#include "framework/FrameWorkUtility.h"
#include "framework/UIManager.h"
#include "lessons/ClipCache.h"
#include "lessons/ClipWord.h"
#include "lessons/LessonKeys.h"
#include "lessons/PanelHandle.h"
#include "lessons/PopupFailed.h"
#include "lessons/PopupLevel.h"
#include "lessons/PopupReward.h"
#include "lessons/TutorialHandle.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/HttpRequest.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/MediaProbe.h"
#include "platform/Random.h"
#include "platform/SceneManager.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/video/VideoPlayer.h"
#include "services/AdRequests.h"

namespace {
KeyValueStore& Store() {
    return Engine::Current()->store();
}

void Raise(const std::string& key, int by = 1) {
    Store().AddInt(key, by);
}

UIManager* UI() {
    return UIManager::Instance();
}

// Any mode other than words is named abc_tova; the name is used for the log.
const char* ThemeName(int mode) {
    return mode == static_cast<int>(GameMode::words) ? "words" : "abc_tova";
}

}  // namespace

// ---- creation and frames ----

void VideoManager::Awake() {
    Register();
    FrameWorkUtility::Bind(btnVideoArea, [this] { OnVideoClick(); });
    FrameWorkUtility::Bind(Left, [this] { Previous(); });
    FrameWorkUtility::Bind(Right, [this] { Next(); });
    FrameWorkUtility::Bind(btnHome, [this] { Main(); });
    FrameWorkUtility::Bind(btnReplay, [this] { Replay(); });
    FrameWorkUtility::Bind(btnPause, [this] { OnPausePlayClick(); });
    FrameWorkUtility::Bind(btnList, [this] { ShowListLevelPopup(); });
    // The clip number at which a press of Next also starts the full download pass.
    maxVideoDownload = 10;
    if (GlobalState* global = GlobalState::instance.get()) {
        LoadVideoAsset(global->videoDatasList.get());
        videoURL = global->url;
    }
    ResetAnimArrow();
    UI()->HidePopup<PopupLevel>();
}

void VideoManager::Start() {
    PopupHandle(false);
    SetInteractable(Left, false);
    if (VideoPlayer* player = videoPlayer.get()) {
        Ref<VideoManager> self(this);
        // Both handlers are added before Prepare, so that a preparation that completes quickly is
        // not missed. They hold a handle in case the player outlives this object.
        player->AddLoopPointReached([self](VideoPlayer* p) {
            if (self) self->OnVideoFinished(p);
        });
        player->AddPrepareCompleted([self](VideoPlayer* p) {
            if (self) self->OnVideoPrepare(p);
        });
        player->Prepare();
    }
    const std::string key = LessonKeys::Level(IndexMode());
    // Written only when missing, so the level reached on an earlier visit is kept.
    if (!Store().HasKey(key)) {
        Store().SetInt(key, 0);
        Store().Flush();
    }
}

void VideoManager::Update() {
    // Playing takes the cover away, whether PlayVideoLevel, Next or OnVideoPrepare put it up.
    if (videoPlayer && videoPlayer->isPlaying()) PopupHandle(false);
}

void VideoManager::OnDisable() {
    Log::Progress("On disable called");
}

// ---- the clip player's contract ----

void VideoManager::PlayVideoLevel(int levelIndex) {
    // Checked before anything changes, so a wrong number leaves the present clip as it is.
    // Placeholders carry index -1, which the first test refuses.
    if (levelIndex < 0 || !videoAsset || !videoAsset->GetData(levelIndex)) {
        Log::Error(fmt::format("VideoManager: no clip numbered {}", levelIndex));
        return;
    }
    ClearOutRenderTexture();
    isVideoFinished = false;
    PopupHandle(true);
    ResetAnimArrow();
    // Set before PlayClip, which looks at NowPlay + 1 for the clip ahead.
    NowPlay = levelIndex;
    PlayClip(levelIndex);
    if (levelIndex == Count() - 1)
        SetInteractable(Left, true);
    else
        SetInteractable(Right, true);
    // This comes last because with a single clip level 0 is also the last one: the branch above
    // enables Left, and it must end disabled.
    if (levelIndex == 0) SetInteractable(Left, false);
}

// Resumes rather than restarts: there is no Stop before Play, so a paused clip goes on from where
// it stood. The level list calls this when it closes after a choice.
void VideoManager::ReplayVideo() {
    ResetAnimArrow();
    SetButtonPlayPauseIcon(1);
    // While the chosen clip is still being fetched there is nothing to resume yet: the
    // single-clip routine starts it once the file is in place.
    if (HasClipToPlay()) videoPlayer->Play();
    if (videoPlayer) videoPlayer->isLooping = false;
}

void VideoManager::StopVideo() {
    // The fetch is stopped as well; otherwise its file would start the player after the stop.
    StopSingleClipRoutine();
    if (videoPlayer) videoPlayer->Stop();
}

void VideoManager::AddEndVideoAction(std::function<void(VideoPlayer*)> action) {
    // Without a player the action is dropped, not kept for later.
    if (videoPlayer) videoPlayer->AddLoopPointReached(std::move(action));
}

std::shared_ptr<Texture> VideoManager::ClipTexture() const {
    const VideoPlayer* player = videoPlayer.get();
    return player ? player->targetTexture : nullptr;
}

void VideoManager::ShowLevelList() {
    UI()->ShowPopup<PopupLevel>();
}

void VideoManager::AddLevelListClosedAction(std::function<void()> action) {
    if (PopupLevel* level = UI()->GetPopup<PopupLevel>()) level->AddClosedAction(std::move(action));
}

// ---- controls ----

void VideoManager::Next() {
    if (videoPlayer) videoPlayer->Stop();
    // The child has left this clip: its download must not start it behind the ad.
    StopSingleClipRoutine();
    if (tutorialHandle) tutorialHandle->HideTutorial();
    PopupHandle(true);
    UI()->HidePopup<PopupFailed>();
    PlayClick();
    // The rate-us prompt is offered once, on the first Next after the second return home.
    if (Store().GetInt(StoreKeys::kRate) == 2 && !Store().HasKey(StoreKeys::kDoneRate)) {
        AdRequests::ShowRateUs();
        Store().SetInt(StoreKeys::kDoneRate, 0);
    }
    Ref<VideoManager> self(this);
    // NowPlay advances in NextHandle, so until the ad request calls back the screen still counts
    // as being on the clip just left.
    AdRequests::ShowAdUnit(
        [self] {
            if (self) self->NextHandle();
        },
        "next_click");
}

void VideoManager::NextHandle() {
    Log::Progress("down " + std::to_string(Store().GetInt(LessonKeys::kQuorlCount)));
    // Compared before NowPlay advances: with the limit at 10, it is Next on clip 10 that starts
    // the pass over the whole list.
    if (NowPlay == maxVideoDownload) {
        if (GlobalState* global = GlobalState::instance.get(); global && global->videoDatasList)
            StartDownloadFullVideo(global->videoDatasList->dataList);
    }
    ResetAnimArrow();
    NowPlay = NowPlay + 1;
    const int a = NowPlay;
    const std::string key = LessonKeys::Level(IndexMode());
    // In the abc_tova theme the stored level grows by at most one for each Next: with 3 stored,
    // arriving at clip 4 stores 4, while going again through earlier clips changes nothing.
    if (a < Count() - 1 && GameModeValue() == static_cast<int>(GameMode::abc_tova) &&
        Store().GetInt(key) < a) {
        Raise(key);
        Store().Flush();
    }
    // With 28 clips, Next on clip 27 makes NowPlay 28, which is past the end, so a random clip
    // follows. The mark stored here makes OnPlayHandle count every later start.
    if (NowPlay > Count() - 1) {
        NowPlay = Engine::Current()->random().Range(0, Count());
        Store().SetInt(LessonKeys::kDoneWatched, 1);
    }
    PlayClip(NowPlay);
    SetInteractable(Left, true);
}

void VideoManager::OnPausePlayClick() {
    if (videoPlayer && videoPlayer->isPlaying()) {
        PauseVideo();
        // A pause by the child pins the panel, so that the timed hide does not take the controls
        // away while the clip stands still.
        if (panelHandle) panelHandle->FixedPanel();
        return;
    }
    if (panelHandle) panelHandle->HidePanel();
    // After the end of a clip the button means play again, so the clip starts from its beginning
    // instead of resuming.
    if (isVideoFinished) {
        Replay();
        return;
    }
    // HasClipToPlay is false without a player, so it also guards the pointer used here.
    if (HasClipToPlay()) videoPlayer->Play();
    SetButtonPlayPauseIcon(1);
}

void VideoManager::Replay() {
    isVideoFinished = false;
    SetButtonPlayPauseIcon(1);
    if (tutorialHandle) tutorialHandle->HideTutorial();
    PlayClick();
    ResetAnimArrow();
    if (VideoPlayer* player = videoPlayer.get()) {
        // Stop takes the clip back to its beginning; Play alone would resume a paused clip where
        // it stood.
        player->Stop();
        if (HasClipToPlay()) player->Play();
        player->isLooping = false;
    }
}

void VideoManager::ShowListLevelPopup() {
    if (tutorialHandle) tutorialHandle->HideTutorial();
    if (panelHandle) panelHandle->HidePanel();
    PlayClick();
    // Paused rather than stopped, so that the clip keeps its place while the list is open.
    // ShowLevelList opens the same list without this pause.
    PauseVideo();
    UI()->ShowPopup<PopupLevel>();
}

void VideoManager::OnVideoClick() {
    // While the retry card shows, a tap on the picture is the retry; the tap then goes on to the
    // hint and the panel as usual.
    if (GameObject* card = retryCard.get(); card && card->activeSelf()) RetryDownload();
    // Clips count from 0, so this is the second one. SetListTutorial stores the key, so the next
    // tap takes the other branch and hides the hand.
    if (NowPlay == 1 && !Store().HasKey(LessonKeys::kDoneList)) {
        if (tutorialHandle) tutorialHandle->SetListTutorial();
    } else if (tutorialHandle) {
        tutorialHandle->HideTutorial();
    }
    if (panelHandle) panelHandle->SetShowPanel();
}

void VideoManager::Main() {
    Raise(StoreKeys::kRate);
    SceneManager::LoadScene("Main");
}

void VideoManager::Previous() {
    // On the first clip there is nothing before it. Otherwise the step back goes through
    // PlayVideoLevel and so shares its cover, arrow and number handling; unlike Next, it makes no
    // ad request.
    if (NowPlay <= 0) return;
    PlayClick();
    if (tutorialHandle) tutorialHandle->HideTutorial();
    PlayVideoLevel(NowPlay - 1);
}

// ---- starting a clip ----

void VideoManager::PauseVideo() {
    if (videoPlayer) videoPlayer->Pause();
    SetButtonPlayPauseIcon(0);
}

void VideoManager::PlayClip(int i) {
    if (videoAsset) {
        // The next clip decides: if it has no packaged file, a pass over the list starts now, so
        // that the file may be on the device when the child gets there. While such a pass is
        // running the call changes nothing.
        const VideoData* ahead = videoAsset->GetData(NowPlay + 1);
        if (ahead && ahead->GlyphieClips.empty()) StartRequestData(videoAsset->dataList);
    }
    if (panelHandle) panelHandle->SetShowPanel();
    UI()->HidePopup<PopupReward>();
    OnPlayHandle(i);
    DisableButton(true);
}

void VideoManager::OnPlayHandle(int i) {
    isVideoFinished = false;
    // The count grows when the clip's number is not below it: with 5 stored, clip 5 makes it 6 and
    // clip 3 leaves it at 5.
    if (GameModeValue() == static_cast<int>(GameMode::abc_tova) &&
        Store().GetInt(LessonKeys::kQuorlCount) <= i)
        Raise(LessonKeys::kQuorlCount);
    // Once the end of the list has been passed, every start counts, whatever the clip or theme.
    if (Store().HasKey(LessonKeys::kDoneWatched)) Raise(LessonKeys::kQuorlCount);
    SetButtonPlayPauseIcon(1);
    // Moves on only from exactly the stored number: with 4 stored, clip 4 makes it 5, while a jump
    // to clip 9 leaves it at 4.
    if (Store().GetInt(LessonKeys::kWatched) == i) Store().SetInt(LessonKeys::kWatched, i + 1);

    const VideoData* record = videoAsset ? videoAsset->GetData(i) : nullptr;
    VideoPlayer* player = videoPlayer.get();
    if (!record || !player) {
        Log::Error(fmt::format("VideoManager: no clip numbered {}", i));
        return;
    }
    if (ClipWord* word = clipWord.get()) word->ShowFor(record->index);
    // A clip still being fetched for an earlier choice must not start over this one.
    StopSingleClipRoutine();
    // Stopped first, so that a clip that is already open starts again from its beginning.
    player->Stop();
    // A record without a packaged path is what sends a clip to the download branch.
    if (!record->GlyphieClips.empty()) {
        // The record's path is already resolved against the pack's folder; made absolute so
        // that the player does not resolve it a second time.
        player->clip = std::filesystem::absolute(record->GlyphieClips).string();
        player->source = VideoSource::VideoClip;
        player->Prepare();
        player->Play();
    } else {
        // Nothing stale to resume while the file is fetched.
        player->source = VideoSource::Url;
        player->url.clear();
        StartDownLoadVideo(i);
    }
    player->isLooping = false;
}

// ---- player events ----

void VideoManager::OnVideoPrepare(VideoPlayer* /*player*/) {
    // Covers the picture while the clip gets going. The cover falls after kCoverAfterPrepare, or
    // sooner if Update finds the player playing.
    PopupHandle(true);
    Ref<VideoManager> self(this);
    Tween::DelayedCall(kCoverAfterPrepare, [self] {
        if (self) self->PopupHandle(false);
    }).SetTarget(this);
    Log::Progress("Video prepare");
}

void VideoManager::OnVideoFinished(VideoPlayer* /*player*/) {
    // While this is set, OnPausePlayClick calls Replay instead of resuming.
    isVideoFinished = true;
    Log::Progress("Video has finished playing.");
    // NowPlay is still the clip that ended, since Next stops the player before the number changes.
    LearningRecord::RecordClipWatched(Store(), NowPlay);
    ArrowAnimHandle();
    // A child who did not tap the picture during this clip gets the list hint at its end.
    if (NowPlay == 1 && !Store().HasKey(LessonKeys::kDoneList) && tutorialHandle)
        tutorialHandle->SetListTutorial();
    if (panelHandle) panelHandle->FixedPanel();
    SetButtonPlayPauseIcon(0);
}

// ---- the reward popup ----

void VideoManager::OnBtnAdsClick() {
    Log::Progress("Click");
    UI()->HidePopup<PopupReward>();
    // Goes to OnPlayHandle directly, not through PlayClip, so this path does not look at the clip
    // ahead or start a pass over the list.
    OnPlayHandle(NowPlay);
    DisableButton(true);
    if (panelHandle) panelHandle->SetShowPanel();
}

void VideoManager::OnUnlockVideo(int index) {
    Log::Progress(ThemeName(GameModeValue()));
    Store().SetInt(LessonKeys::VideoUnlock(index), index);
    UI()->HidePopup<PopupReward>();
    if (PopupLevel* level = UI()->HidePopup<PopupLevel>()) level->OnHideHandle();
    // Set before the start, because the end of the clip and a retry both go by NowPlay.
    NowPlay = index;
    OnPlayHandle(index);
    DisableButton(true);
    if (panelHandle) panelHandle->SetShowPanel();
}

// ---- small operations ----

void VideoManager::PopupHandle(bool value) {
    if (GameObject* go = popup.get()) go->SetActive(value);
}

// The value is handed on as interactable, so true enables both buttons, whatever the name
// suggests.
void VideoManager::DisableButton(bool value) {
    SetInteractable(btnPause, value);
    SetInteractable(btnReplay, value);
}

// Type 0 shows pauseIcon and goes with a clip that stands still, as in PauseVideo and
// OnVideoFinished; any other value shows playIcon and goes with a playing clip.
void VideoManager::SetButtonPlayPauseIcon(int type) {
    if (Image* img = pausePlayBtn.get()) img->sprite = type != 0 ? playIcon : pauseIcon;
}

void VideoManager::ArrowAnimHandle() {
    // The moving arrow shows where to go next: back from the last clip, onward from the others.
    if (NowPlay == Count() - 1) {
        SetArrowState(Left, "ArrowAnim");
        SetArrowState(Right, "RightIdle");
    } else {
        SetArrowState(Right, "Right");
    }
}

void VideoManager::ResetAnimArrow() {
    SetArrowState(Left, "LeftIdle");
    SetArrowState(Right, "RightIdle");
}

void VideoManager::ClearOutRenderTexture() {
    if (videoPlayer) videoPlayer->ClearTexture();
}

void VideoManager::LoadVideoAsset(const VideoAsset* videoLoad) {
    videoAsset = videoLoad;
    if (!videoLoad) return;
    // Pointers into the asset's own list are kept, so the asset must outlive them and its list
    // must not be rebuilt meanwhile. Placeholders, with index -1, are left out.
    for (const VideoData& record : videoLoad->dataList)
        if (record.index != -1) GlyphieClips.push_back(&record);
}

// ---- downloads ----

bool VideoManager::IsDownloading() const {
    return downloadRoutine.IsRunning();
}

bool VideoManager::HasClipToPlay() const {
    const VideoPlayer* player = videoPlayer.get();
    // IsDownloading covers just the fetch of the chosen clip; the two passes over the list do not
    // keep a clip from playing.
    if (!player || IsDownloading()) return false;
    // A clip whose download failed left the player without a source: it stays under its
    // cover until another clip is chosen.
    return player->source == VideoSource::VideoClip ? !player->clip.empty() : !player->url.empty();
}

// Runs on Next, on StopVideo and before each new start or fetch, so that at most one fetch can go
// on to start the player. It also puts the retry card away.
void VideoManager::StopSingleClipRoutine() {
    ShowRetryCard(false);
    // Stopping the routine lets its transfer go only when the routine is next visited; the
    // file of a transfer that ends meanwhile must not land, so it is dropped now.
    if (clipFetch_)
        if (auto request = clipFetch_->request.lock()) request->Abort();
    clipFetch_.reset();
    if (!downloadRoutine.IsRunning()) return;
    downloadRoutine.Stop();
    downloadRoutine.Reset();
    ShowProgress(false);
}

void VideoManager::StartDownLoadVideo(int index) {
    StopSingleClipRoutine();
    downloadRoutine = StartCoroutine(DownLoadVideo(index));
}

void VideoManager::StartRequestData(const std::vector<VideoData>& videoDatas) {
    // A pass under way goes on from where it is; starting over at each clip would abandon the
    // file it is fetching, and on a slow link it would never get past it.
    if (downloadVideoRoutine.IsRunning()) return;
    downloadVideoRoutine = StartCoroutine(RequestVideoData(videoDatas));
}

void VideoManager::StartDownloadFullVideo(const std::vector<VideoData>& videoDatas) {
    // The stopped pass lets its transfer go only when it is next visited: dropped now, so that
    // its file cannot land in between.
    if (fullPassFetch_)
        if (auto request = fullPassFetch_->request.lock()) request->Abort();
    // Unlike StartRequestData, a new full pass replaces the one under way. FetchPass skips cached
    // files, so starting over loses no more than the file in flight.
    downloadFullRoutine.Stop();
    downloadFullRoutine = StartCoroutine(DownloadFullVideo(videoDatas));
}

Routine VideoManager::DownLoadVideo(int index) {
    const VideoData* record = videoAsset ? videoAsset->GetData(index) : nullptr;
    if (!record || record->youtubeURL.empty()) {
        Log::Error(fmt::format("VideoManager: clip {} has no file name", index));
        co_return;
    }
    const std::string name = record->youtubeURL;
    if (ClipCache::IsCached(name)) {
        const std::string path = ClipCache::PathOf(name);
        std::string why;
        // A cached file is probed before it is played, unless its name is in healed_. Such a name
        // has had a file discarded once already, so its new copy is played unprobed; this keeps a
        // file that the probe refuses each time from being fetched over and over.
        if (healed_.count(name) || MediaProbe::Probe(path, &why)) {
            PlayFile(path);
            co_return;
        }
        healed_.insert(name);
        ClipCache::Discard(name, "the player cannot open it: " + why);
    }
    // Shared between this routine and clipFetch_, so that StopSingleClipRoutine can reach the
    // request and abort it while the routine waits.
    auto fetch = std::make_shared<ClipFetch>();
    clipFetch_ = fetch;
    co_await ClipCache::Fetch(ClipCache::RequestUrl(videoURL, name), name, fetch.get(),
                              [this](float p) {
                                  // The bar comes up with the first progress report, so a fetch
                                  // that reports none does not show it.
                                  ShowProgress(true);
                                  if (Image* bar = progressBar.get()) bar->fillAmount = p;
                              });
    ShowProgress(false);
    // Compared first, so that the handle of a later fetch is not cleared by this one.
    if (clipFetch_ == fetch) clipFetch_.reset();
    // A failed write has been logged already; like a failed download it leaves the cover, with
    // the card that offers another try.
    if (fetch->transferFailed) Log::Info(fetch->error);
    if (fetch->ok)
        PlayFile(fetch->path);
    else
        ShowRetryCard(true);
}

// The list is taken by value because the routine runs on after its starter has returned; its frame
// must own the records it walks through.
Routine VideoManager::RequestVideoData(std::vector<VideoData> videoDatas) {
    co_await FetchPass(std::move(videoDatas), false);
}

Routine VideoManager::DownloadFullVideo(std::vector<VideoData> videoDatas) {
    co_await FetchPass(std::move(videoDatas), true);
}

// Fetches one file at a time in list order, passing over clips without a file name and those
// already cached. A failed file does not end the pass; lack of disk room does.
Routine VideoManager::FetchPass(std::vector<VideoData> videoDatas, bool logNames) {
    for (const VideoData& record : videoDatas) {
        if (logNames) Log::Progress("down " + record.youtubeURL);
        if (record.youtubeURL.empty() || ClipCache::IsCached(record.youtubeURL)) continue;
        auto fetch = std::make_shared<ClipFetch>();
        // The flag also tells the two passes apart: the full pass publishes its fetch, because
        // StartDownloadFullVideo may replace it midway and must then abort the transfer.
        if (logNames) fullPassFetch_ = fetch;
        co_await ClipCache::Fetch(ClipCache::RequestUrl(videoURL, record.youtubeURL),
                                  record.youtubeURL, fetch.get());
        if (!fetch->ok) ShowProgress(false);
        // The disk keeps its reserve: the pass ends here rather than fill it.
        if (fetch->noRoom) co_return;
    }
}

void VideoManager::ShowProgress(bool on) {
    if (GameObject* go = progressPopup.get()) go->SetActive(on);
}

void VideoManager::ShowRetryCard(bool on) {
    if (GameObject* go = retryCard.get()) go->SetActive(on);
}

void VideoManager::RetryDownload() {
    // Each new start puts the card away, so while it shows, NowPlay is still the clip whose fetch
    // failed.
    StartDownLoadVideo(NowPlay);
}

void VideoManager::PlayFile(const std::string& path) {
    VideoPlayer* player = videoPlayer.get();
    if (!player) return;
    // A downloaded file plays through the url source although it is a local path. HasClipToPlay
    // then finds the url filled, which lets pause and replay work on it.
    player->source = VideoSource::Url;
    player->url = path;
    player->Prepare();
    player->Play();
}

// ---- helpers ----

void VideoManager::SetArrowState(const Ref<Button>& arrow, const char* state) {
    Button* b = arrow.get();
    if (!b) return;
    if (auto* anim = b->gameObject()->GetComponent<Animator>()) anim->Play(state);
}

void VideoManager::SetInteractable(const Ref<Button>& button, bool on) {
    Button* b = button.get();
    if (!b) return;
    b->interactable = on;
    // An arrow that cannot be pressed must not look as if it could: it fades.
    auto* look = b->gameObject()->GetComponent<CanvasGroup>();
    // The group is added on first use and found on later calls, so a button needs none of its own.
    // Pause and replay come through here too and fade in the same way.
    if (!look) look = b->gameObject()->AddComponent<CanvasGroup>();
    look->alpha = on ? 1.f : kDisabledArrowAlpha;
}

void VideoManager::PlayClick() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(AudioType::Click);
}

int VideoManager::GameModeValue() const {
    GlobalState* global = GlobalState::instance.get();
    // Without a global state the abc_tova theme is assumed, so the progress counters that depend
    // on the theme go on working.
    return static_cast<int>(global ? global->gameMode : GameMode::abc_tova);
}

int VideoManager::IndexMode() const {
    GlobalState* global = GlobalState::instance.get();
    // Without a global state the collection number is 0, and the level is kept under "0_level".
    return global ? global->indexMode : 0;
}
