/*
 * Runs one quiz turn: a countdown, the letter's sound, a timed answer and the handover to the
 * result screen. OnShow calls LoadNewQuestion, which fills the picture slots through
 * GenerateSelection and starts the countdown with AutoPlayLevel; its third step plays the sound.
 * From then on Update drives the turn by deadlines, timeEndSound first and then timeEndAnswering,
 * and shifts them while an ad or prompt covers the app. turnNumber, answered and isShowing keep
 * delayed countdown steps from acting on a finished turn. The answer bar's fill is also the score,
 * since GetMedalWon reads it.
 */
#include "quiz/ScreenInGame.h"

#include <algorithm>

#include "content/DataUser.h"
#include "content/QuestionAsset.h"
#include "content/VideoAsset.h"
#include "framework/AudioManager.h"
#include "framework/DataManager.h"
#include "framework/UIManager.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "quiz/PopupSetting.h"
#include "quiz/RatePrompt.h"
#include "quiz/ScreenHome.h"
#include "quiz/ScreenResult.h"
#include "quiz/SelectionButton.h"
#include "services/AdRequests.h"

namespace {
template <class T>
const T* Asset() {
    DataManager* dm = DataManager::Instance();
    return dm ? dm->GetAsset<T>() : nullptr;
}

void SetShown(const Ref<GameObject>& go, bool on) {
    if (GameObject* g = go.get()) g->SetActive(on);
}

template <class T>
void SetShown(const Ref<T>& c, bool on) {
    if (T* t = c.get()) t->gameObject()->SetActive(on);
}

void SetFill(const Ref<Image>& img, float fill) {
    if (Image* i = img.get()) i->fillAmount = fill;
}
}  // namespace

// The bounds are inclusive and tested from the top: with 9 of 20 seconds left the fill is 0.45,
// which misses 0.5 and earns 5. Even an empty bar earns 3.
int ScreenInGame::MedalsForFill(float fill) {
    if (fill >= 0.75f) return 10;
    if (fill >= 0.5f) return 7;
    if (fill >= 0.3f) return 5;
    return 3;
}

// Returns up to `amount` different videoIndex values, none equal to `right`. Random draws come
// first; repeats and the right one count as rejected, and after kMaxRejectedDraws of them in total
// the loop gives up, because a small question set may not hold enough distinct values. A scan in
// list order then fills what it can, so callers must accept a shorter list.
std::vector<int> ScreenInGame::DrawFakes(const std::vector<QuestionData>& questions, int right,
                                         int amount, Random& random) {
    std::vector<int> fakes;
    if (amount < 1 || questions.empty()) return fakes;
    auto usable = [&](int videoIndex) {
        return videoIndex != right &&
               std::find(fakes.begin(), fakes.end(), videoIndex) == fakes.end();
    };
    const int count = static_cast<int>(questions.size());
    int rejected = 0;
    while (static_cast<int>(fakes.size()) < amount && rejected < kMaxRejectedDraws) {
        const int k = random.Range(0, count);
        const int videoIndex = questions[static_cast<size_t>(k)].videoIndex;
        if (usable(videoIndex))
            fakes.push_back(videoIndex);
        else
            ++rejected;
    }
    if (static_cast<int>(fakes.size()) < amount) {
        for (const QuestionData& q : questions)
            if (static_cast<int>(fakes.size()) < amount && usable(q.videoIndex))
                fakes.push_back(q.videoIndex);
        Log::Error("RandomFakeIndex: the questions name too few distinct letters for " +
                   std::to_string(amount) + " wrong pictures; using " +
                   std::to_string(fakes.size()));
    }
    return fakes;
}

void ScreenInGame::OnInit() {
    ScreenBase::OnInit();
    Bind(btnFiftyFifty, [this] { OnBtnFiftyClick(); });
    Bind(btnPlaySound, [this] { OnBtnPlaySoundClick(); });
    Bind(btnPlaySoundAgain, [this] { OnBtnPlaySoundAgainClick(); });
    Bind(btnBackToHome, [this] { OnBtnBackToHomeClick(); });
    Bind(btnSetting, [this] { OnBtnSettingClick(); });
}

void ScreenInGame::OnShow() {
    ScreenBase::OnShow();
    AdRequests::HideMRECs();
    // The rate prompt opens before the countdown starts, never over a running turn: the
    // countdown below waits until the prompt has closed.
    RatePrompt::OnScreenShown();
    LoadNewQuestion();
    SetShown(btnPlaySoundAgain, false);
    SetShown(btnFiftyFifty, false);
    SetShown(goAnswerBar, false);
    SetShown(goTimeUp, false);
    // LoadNewQuestion may already have scheduled the countdown, but its steps run from delayed
    // calls, so clearing these flags here does not undo a sound it started.
    isPlayingSound = false;
    isPlayingSoundAgain = false;
    isAnswering = false;
    SetFill(imgAnswerProcess, 1);
    SetFill(imgMusicProcess, 0);
}

void ScreenInGame::OnHide() {
    ScreenBase::OnHide();
    // Released before stopping: StopSource acts only on a source that is playing, and a hold left
    // on would carry into the next show.
    Hold(false);
    countdownWaiting_ = false;
    StopSource(playingSound);
    isAnswering = false;
    isPlayingSound = false;
    SetShown(txtCountDown, false);
}

void ScreenInGame::LoadNewQuestion() {
    // Raised before the early return below, so countdown steps carrying the old number drop out
    // even when no question is found.
    ++turnNumber;
    DataUser* user = DataUser::Current();
    if (user) user->LoadNewQuestion();
    const QuestionData* question = user ? user->currentQuestion : nullptr;
    const VideoData* video = user ? user->currentVideo : nullptr;
    if (!question || !video) {
        // The content check refuses such a pack; a turn without a letter cannot be played.
        Log::Error("ScreenInGame: no question to ask");
        return;
    }
    currentSound = video->SoundClip;
    timeTotalForCalculate = currentSound ? currentSound->length() : 0.f;
    currentQuestionIndex = question->index;
    currentVideoIndex = question->videoIndex;
    answered = false;
    LockHelps(false);
    GenerateSelection();
}

void ScreenInGame::GenerateSelection() {
    const int n = static_cast<int>(answerList.size());
    const int rightSlot = Engine::Current()->random().Range(0, n);
    // One slot takes the right picture and the rest use up the fakes in order: with four slots,
    // rightSlot 2 and fakes 7, 3, 9, slots 0, 1 and 3 get 7, 3 and 9.
    std::vector<int> fakes = RandomFakeIndex(n - 1);
    const VideoAsset* videos = Asset<VideoAsset>();
    auto picture = [videos](int videoIndex) -> std::shared_ptr<Sprite> {
        const VideoData* v = videos ? videos->GetData(videoIndex) : nullptr;
        return v ? v->coverImage : nullptr;
    };
    for (int i = 0; i < n; ++i) {
        SelectionButton* button = answerList[static_cast<size_t>(i)].get();
        if (!button) continue;
        if (i == rightSlot) {
            button->gameObject()->SetActive(true);
            button->SetData(picture(currentVideoIndex), true);
        } else if (!fakes.empty()) {
            button->gameObject()->SetActive(true);
            button->SetData(picture(fakes.front()), false);
            fakes.erase(fakes.begin());
        } else {
            // Too few letters in the content for every slot: an empty slot stays away.
            button->gameObject()->SetActive(false);
        }
    }
    ShowCover(true);
    AutoPlayLevel();
}

std::vector<int> ScreenInGame::RandomFakeIndex(int amount) {
    const QuestionAsset* questions = Asset<QuestionAsset>();
    if (!questions) return {};
    return DrawFakes(questions->dataList, currentVideoIndex, amount, Engine::Current()->random());
}

// Can run more than once in a turn. While the app is covered it just shows "3" and sets
// countdownWaiting_; Update calls it again when the cover is gone, and that run starts the clip
// and the steps together.
void ScreenInGame::AutoPlayLevel() {
    SetShown(btnPlaySound, false);
    if (Text* t = txtCountDown.get()) {
        t->gameObject()->SetActive(true);
        t->SetText("3");
    }
    if (AdRequests::IsAppCovered()) {
        countdownWaiting_ = true;  // Update starts it once nothing covers the screen
        return;
    }
    countdownWaiting_ = false;
    AudioManager* audio = AudioManager::Instance();
    AudioSource* source =
        audio ? audio->PlayClipOnceShot(audio->GetClip(AudioType::CountDown)) : nullptr;
    soundCountdown = source ? Ref<AudioSource>(source) : Ref<AudioSource>();
    CountdownStep(turnNumber, 1);
}

// Each call schedules one step, which schedules the next. "3" is already on the label, so step 1
// writes "2", step 2 "1", step 3 "Go!" with the letter's sound, and step 4 hides the label and
// ends the chain.
void ScreenInGame::CountdownStep(int turn, int step) {
    countdownCall_ = Tween::DelayedCall(kCountdownStep, [this, turn, step] {
        if (turn != turnNumber) return;  // a later turn owns the label and the sound now
        // Tested before `answered`, so the label is still removed when the answer came during
        // "Go!".
        if (step > 3) {
            SetShown(txtCountDown, false);
            return;
        }
        if (!isShowing || answered) {
            if (AudioSource* s = soundCountdown.get()) s->Stop();
            return;
        }
        static const char* const kTexts[] = {"", "2", "1", "Go!"};
        if (Text* t = txtCountDown.get()) t->SetText(kTexts[step]);
        if (step == 3) OnBtnPlaySoundClick();
        CountdownStep(turn, step + 1);
    });
    countdownCall_.SetTarget(this);
    // Hold pauses the call only when a hold begins, so one made during a hold has to be paused
    // here.
    if (held_) countdownCall_.Pause();
}

void ScreenInGame::Hold(bool held) {
    // Update calls this every frame; acting only on a change keeps the pause and the resume to one
    // each per hold.
    if (held == held_) return;
    held_ = held;
    if (held) {
        if (countdownCall_) countdownCall_.Pause();
        // Every effect shares one source: pausing it holds the countdown clip or the letter.
        AudioSource* s = playingSound.get();
        if (!s || !s->isPlaying()) s = soundCountdown.get();
        if (s && s->isPlaying()) {
            s->Pause();
            heldSource_ = Ref<AudioSource>(s);
        }
        return;
    }
    if (countdownCall_) countdownCall_.Play();
    // Only the source paused by the hold is resumed, and only if it is still paused, so one
    // stopped or restarted meanwhile is left alone.
    if (AudioSource* s = heldSource_.get(); s && s->isPaused()) s->UnPause();
    heldSource_ = {};
}

void ScreenInGame::LockHelps(bool locked) {
    for (const Ref<Button>* help : {&btnFiftyFifty, &btnPlaySoundAgain})
        if (Button* b = help->get()) b->interactable = !locked;
}

// Setting `answered` makes Update leave the answer bar alone, so its fill stays at the moment of
// the choice for GetMedalWon.
void ScreenInGame::StopAnswering() {
    answered = true;
    LockHelps(true);
}

void ScreenInGame::StopSource(const Ref<AudioSource>& source) {
    if (AudioSource* s = source.get(); s && s->isPlaying()) s->Stop();
}

// Reached from the button and from countdown step 3. The source is kept in playingSound so that
// Hold can pause it and StopSource can end it.
void ScreenInGame::OnBtnPlaySoundClick() {
    AudioManager::PlayClick();
    AudioManager* audio = AudioManager::Instance();
    AudioSource* source = audio ? audio->PlayClipOnceShot(currentSound) : nullptr;
    playingSound = source ? Ref<AudioSource>(source) : Ref<AudioSource>();
    SetShown(btnPlaySound, false);
    StartTrackingSound();
}

void ScreenInGame::StartTrackingSound() {
    isPlayingSound = true;
    // The end comes from the clip's length, not from the source: a 2 s clip started at 10 ends at
    // 12. With no clip the length is 0, and the next Update that is not held counts it as heard.
    timeEndSound = Time::time() + timeTotalForCalculate;
}

void ScreenInGame::StartTrackingAnswer() {
    SetShown(goAnswerBar, true);
    isAnswering = true;
    timeEndAnswering = Time::time() + answerTime;
}

void ScreenInGame::Update() {
    Hold(isShowing && AdRequests::IsAppCovered());
    if (held_) {
        // Time stands still under the ad or prompt: the deadlines move on with the clock.
        const float dt = Time::deltaTime();
        // At time 30 with a deadline of 34, a cover of 5 s moves the clock to 35 and the deadline
        // to 39, so 4 s are still left.
        timeEndSound += dt;
        if (!answered) timeEndAnswering += dt;
        return;
    }
    if (countdownWaiting_ && isShowing && !answered) {
        AutoPlayLevel();
        return;
    }
    if (isPlayingSound) {
        // A replay costs no answer time: the answer deadline moves on with the clock while the
        // letter sounds again.
        if (isPlayingSoundAgain && !answered) timeEndAnswering += Time::deltaTime();
        float remaining = timeEndSound - Time::time();
        if (remaining <= 0) {
            // The first hearing opens the answer phase; a replay skips this, since starting it
            // again would give back the full answer time.
            if (!isPlayingSoundAgain) {
                SetShown(btnFiftyFifty, true);
                SetShown(btnPlaySoundAgain, true);
                StartTrackingAnswer();
                ShowCover(false);
            }
            isPlayingSound = false;
            isPlayingSoundAgain = false;
            remaining = 0;
        }
        // A clip of no length counts as already heard.
        const float heard = timeTotalForCalculate > 0 ? 1 - remaining / timeTotalForCalculate : 1.f;
        SetFill(imgMusicProcess, heard);
    }
    if (isAnswering && !answered) {
        float left = timeEndAnswering - Time::time();
        if (left <= 0) {
            // Cleared so that ShowTimeUp runs once for the deadline, not on every frame after it.
            isAnswering = false;
            left = 0;
            ShowTimeUp();
        }
        SetFill(imgAnswerProcess, answerTime > 0 ? left / answerTime : 0.f);
    }
}

int ScreenInGame::GetMedalWon() const {
    const Image* bar = imgAnswerProcess.get();
    return MedalsForFill(bar ? bar->fillAmount : 0.f);
}

void ScreenInGame::ShowCover(bool isShow) {
    SetShown(cover, isShow);
}

// Names the letter and plays its sound once more, without setting `answered`. The panel needs an
// entry in `letters` and the sound needs the current video, so either can appear without the
// other.
void ScreenInGame::ShowTimeUp() {
    DataUser* user = DataUser::Current();
    const VideoData* asked = user ? user->currentVideo : nullptr;
    const LetterData* letter = LetterData::Find(letters, currentVideoIndex);
    if (Image* img = imgTimeUp.get()) img->sprite = letter ? letter->wordPicture : nullptr;
    if (Text* t = txtTimeUp.get()) t->SetText(letter ? letter->ItWas() : "");
    SetShown(goTimeUp, letter != nullptr);
    AudioManager* audio = AudioManager::Instance();
    if (!audio || !asked) return;
    AudioSource* source = audio->PlayClipOnceShot(asked->SoundClip);
    playingSound = source ? Ref<AudioSource>(source) : Ref<AudioSource>();
}

void ScreenInGame::HandOver() {
    StopSource(playingSound);
    isAnswering = false;
    isPlayingSound = false;
}

void ScreenInGame::OnRightAnswerClick() {
    HandOver();
    ScreenResult* result = UIManager::Instance()->ShowScreen<ScreenResult>();
    // HandOver and OnHide leave the bar's fill alone, so the medals can still be read after the
    // result screen is opened.
    if (result) result->ShowWithWinResult(GetMedalWon());
}

void ScreenInGame::OnWrongAnswerClick() {
    HandOver();
    ScreenResult* result = UIManager::Instance()->ShowScreen<ScreenResult>();
    if (result) result->ShowWithLoseResult();
}

void ScreenInGame::OnBtnFiftyClick() {
    if (answered) return;  // the helps lock with the answer
    AudioManager::PlayClick();
    // The turn number is captured because the reward can arrive later; RewardStillWanted decides
    // whether it still applies, and the button is hidden only when it does.
    AdRequests::ShowRewardVideo(
        [self = Ref<ScreenInGame>(this), turn = turnNumber] {
            ScreenInGame* screen = self.get();
            if (!screen || !screen->RewardStillWanted(turn)) return;
            SetShown(screen->btnFiftyFifty, false);
            screen->Eliminate2Option();
        },
        "");
}

// Hides up to two wrong pictures at random, redrawing until a slot qualifies. Four slots with
// three wrong ones end as the right one and one wrong; with a single wrong one the second round
// finds none and stops.
void ScreenInGame::Eliminate2Option() {
    Random& random = Engine::Current()->random();
    const int n = static_cast<int>(answerList.size());
    auto hideable = [this](int i) {
        SelectionButton* b = answerList[static_cast<size_t>(i)].get();
        return b && !b->IsRightAnswer() && b->gameObject()->activeSelf();
    };
    for (int round = 0; round < 2; ++round) {
        bool any = false;
        for (int i = 0; i < n && !any; ++i) any = hideable(i);
        if (!any) return;  // nothing left to hide; drawing on would never end
        int i;
        do {
            i = random.Range(0, n);
        } while (!hideable(i));
        answerList[static_cast<size_t>(i)]->gameObject()->SetActive(false);
    }
}

void ScreenInGame::OnBtnPlaySoundAgainClick() {
    if (answered) return;
    AudioManager::PlayClick();
    AdRequests::ShowRewardVideo(
        [self = Ref<ScreenInGame>(this), turn = turnNumber] {
            ScreenInGame* screen = self.get();
            if (!screen || !screen->RewardStillWanted(turn)) return;
            screen->StopSource(screen->playingSound);
            AudioManager* audio = AudioManager::Instance();
            AudioSource* source = audio ? audio->PlayClipOnceShot(screen->currentSound) : nullptr;
            screen->playingSound = source ? Ref<AudioSource>(source) : Ref<AudioSource>();
            // Set along with the new end time: it tells Update to hold the answer deadline and not
            // to open the answer phase again.
            screen->isPlayingSoundAgain = true;
            screen->StartTrackingSound();
        },
        "");
}

void ScreenInGame::OnBtnBackToHomeClick() {
    AudioManager::PlayClick();
    AdRequests::ShowAdUnit(
        [self = Ref<ScreenInGame>(this)] {
            ScreenInGame* screen = self.get();
            if (!screen) return;
            // Leaves through OnHide, which stops the sound and clears the turn's flags, before
            // home is shown.
            screen->OnHide();
            AdRequests::SetDone();
            UIManager::Instance()->ShowScreen<ScreenHome>();
        },
        "back_home_click");
}

void ScreenInGame::OnBtnSettingClick() {
    AudioManager::PlayClick();
    UIManager::Instance()->ShowPopup<PopupSetting>();
}
