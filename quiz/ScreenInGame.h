#pragma once

#include <memory>
#include <vector>

#include "content/LetterData.h"
#include "framework/ScreenBase.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/tween/Tween.h"

class AudioClip;
class AudioSource;
class Button;
class Image;
class Random;
class SelectionButton;
class Text;
struct QuestionData;

// The screen on which one quiz turn is played: countdown, the letter's sound, the answer
// timer whose remaining fill decides the medals, two helps bought with a rewarded ad.
class ScreenInGame : public ScreenBase {
  public:
    std::vector<Ref<SelectionButton>> answerList;
    Ref<Button> btnFiftyFifty;
    Ref<Button> btnPlaySound;
    Ref<Button> btnPlaySoundAgain;
    Ref<Button> btnBackToHome;
    Ref<Button> btnSetting;
    Ref<Image> imgMusicProcess;
    Ref<Image> imgAnswerProcess;
    Ref<GameObject> cover;
    Ref<GameObject> goAnswerBar;
    Ref<Text> txtCountDown;
    // When the answer time runs out: the right letter's word picture and "It was B!" over the
    // sound disc, its recording once. The buttons stay pressable; a right answer still counts.
    Ref<GameObject> goTimeUp;
    Ref<Image> imgTimeUp;
    Ref<Text> txtTimeUp;
    std::vector<LetterData> letters;  // authored
    std::shared_ptr<AudioClip> currentSound;
    int currentQuestionIndex = 0;
    int currentVideoIndex = 0;
    float timeTotalForCalculate = 0;
    float timeEndSound = 0;
    bool isPlayingSound = false;
    bool isPlayingSoundAgain = false;
    float answerTime = 10;
    float timeEndAnswering = 0;
    bool isAnswering = false;
    // True until the first turn, so nothing runs before it.
    bool answered = true;
    Ref<AudioSource> playingSound;
    Ref<AudioSource> soundCountdown;
    // Counts the turns started; delayed steps of an earlier turn compare it and stand down.
    int turnNumber = 0;

    static constexpr float kCountdownStep = 1.f;
    // Rejected draws of a wrong picture after which the draw stops looking at random.
    static constexpr int kMaxRejectedDraws = 10000;

    void OnInit() override;
    void OnShow() override;
    void OnHide() override;

    void LoadNewQuestion();
    void GenerateSelection();
    std::vector<int> RandomFakeIndex(int amount);
    void AutoPlayLevel();

    void OnBtnPlaySoundClick();
    void StartTrackingSound();
    void StartTrackingAnswer();
    int GetMedalWon() const;

    void ShowCover(bool isShow);
    // The answer time has run out: the right letter is shown and heard.
    void ShowTimeUp();
    // An answer was pressed: the turn's clock stops and the helps lock with it.
    void StopAnswering();
    // A full-screen ad or the rate prompt covers the turn: its clock stands still.
    bool IsHeld() const { return held_; }
    void OnRightAnswerClick();
    void OnWrongAnswerClick();

    void OnBtnFiftyClick();
    void Eliminate2Option();
    void OnBtnPlaySoundAgainClick();
    void OnBtnBackToHomeClick();
    void OnBtnSettingClick();

    void Update() override;

    // The medals for a fill of the answer bar: 10 from 0.75, 7 from 0.5, 5 from 0.3, else 3.
    static int MedalsForFill(float fill);
    // `amount` distinct letters (videoIndex) other than `right`, drawn uniformly over the
    // question list. When the list has too few such letters the draw gives up after
    // kMaxRejectedDraws rejections, completes the list in question order and logs an error,
    // so the result may then be shorter than asked.
    static std::vector<int> DrawFakes(const std::vector<QuestionData>& questions, int right,
                                      int amount, Random& random);

  private:
    void CountdownStep(int turn, int step);
    void Hold(bool held);
    void LockHelps(bool locked);
    // A help's reward counts only for the turn that asked and only while it is unanswered.
    bool RewardStillWanted(int turn) const { return turn == turnNumber && !answered; }
    void StopSource(const Ref<AudioSource>& source);
    void HandOver();

    Tween countdownCall_;
    // The countdown waits for whatever covers the screen when the turn starts.
    bool countdownWaiting_ = false;
    bool held_ = false;
    Ref<AudioSource> heldSource_;
};
