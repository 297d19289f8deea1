#pragma once

#include <vector>

#include "content/LetterData.h"
#include "framework/ScreenBase.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/tween/Tween.h"

class Button;
class ClipPlayer;
class Image;
class Text;
class VideoPlayer;

// Closes a quiz turn: after a right answer the letter's clip as a reward, then the win board
// whose count-up is stored only once it has finished; after a wrong one the lose board.
class ScreenResult : public ScreenBase {
  public:
    Ref<ClipPlayer> videoManager;
    Ref<GameObject> winBoard;
    Ref<GameObject> loseBoard;
    Ref<GameObject> player;
    Ref<Text> txtHiddenText;
    Ref<Text> txtNewReward;
    Ref<Button> btnWinBackToHome;
    Ref<Button> btnNextLevel;
    Ref<GameObject> winEffect;
    int medalAdd = 0;
    Ref<GameObject> loseBG;
    Ref<Text> txtReward;
    Ref<Text> txtRank;
    Ref<Button> btnPlayAgain;
    Ref<Button> btnBackToHome;
    Ref<Button> btnSkipVideo;
    // The lose board shows the right letter: its word's picture and "It was B!".
    Ref<Image> imgRightLetter;
    Ref<Text> txtRightLetter;
    std::vector<LetterData> letters;  // authored
    // Set while no win is waiting for its board, so a clip ending elsewhere (the gallery)
    // opens nothing and stores nothing.
    bool winContentShowed = true;
    bool isRankUp = false;

    static constexpr float kSkipDelay = 3.f;
    static constexpr float kCountDelay = 1.f;
    static constexpr float kCountTime = 0.5f;

    void OnInit() override;
    void OnShow() override;
    void OnHide() override;

    void ShowWithWinResult(int gainMedal);
    void ShowWithLoseResult();
    void OnVideoEnd(VideoPlayer* player);
    void ShowWinContent();

    void OnBtnNextLevelClick();
    void OnBtnPlayAgainClick();
    void OnBtnBackToHomeClick();
    void OnBtnSkipClick();

    // Under a full-screen ad the reward stands still: the Skip timer and the medal count-up
    // pause, and the end of the reward clip opens the win board only once the ad has gone.
    void Update() override;

  private:
    void StartNewTurn(const char* position);
    void CloseBoards(const Ref<GameObject>& board);
    bool subscribed_ = false;
    // Shows Skip a while into the reward clip; stopped once the clip's part of the turn is over.
    Tween skipTimer_;
    float rewardFontSize_ = 0;  // the authored size of txtReward
    bool videoEndWaiting_ = false;
    bool held_ = false;
    Tween counter_;
};
