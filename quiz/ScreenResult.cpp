/*
 * Ends a quiz turn on one of two paths, and OnShow clears both boards, so it has to run before
 * either ShowWith method. A win plays the reward clip, whose end or a press on Skip leads to
 * ShowWinContent: the board pops in, the medals count up and are stored, and then the exit buttons
 * return. A loss goes straight to its board. The exit buttons pass through an ad request whose
 * completion calls OnHide and shows the next screen.
 */
#include "quiz/ScreenResult.h"

#include <fmt/format.h>

#include <algorithm>

#include "content/DataUser.h"
#include "framework/AudioManager.h"
#include "framework/DataManager.h"
#include "framework/UIManager.h"
#include "lessons/ClipPlayer.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenUi.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "quiz/PopupLeaderboard.h"
#include "quiz/ScreenHome.h"
#include "quiz/ScreenInGame.h"
#include "services/AdRequests.h"

namespace {
void SetShown(const Ref<GameObject>& go, bool on) {
    if (GameObject* g = go.get()) g->SetActive(on);
}

void SetShown(const Ref<Button>& b, bool on) {
    if (Button* btn = b.get()) btn->gameObject()->SetActive(on);
}

bool Visible(const Ref<GameObject>& go) {
    GameObject* g = go.get();
    return g && g->activeSelf();
}

RectTransform* RectOf(const Ref<GameObject>& go) {
    GameObject* g = go.get();
    return g ? g->rectTransform() : nullptr;
}
}  // namespace

void ScreenResult::OnInit() {
    ScreenBase::OnInit();
    Bind(btnPlayAgain, [this] { OnBtnPlayAgainClick(); });
    Bind(btnBackToHome, [this] { OnBtnBackToHomeClick(); });
    Bind(btnNextLevel, [this] { OnBtnNextLevelClick(); });
    Bind(btnWinBackToHome, [this] { OnBtnBackToHomeClick(); });
    Bind(btnSkipVideo, [this] { OnBtnSkipClick(); });
    // The player's handlers are never removed, so subscribe once even if set up again.
    if (ClipPlayer* video = videoManager.get(); video && !subscribed_) {
        subscribed_ = true;
        // The handler stays with the player, so it reaches the screen through a Ref and does
        // nothing once that yields null.
        video->AddEndVideoAction([self = Ref<ScreenResult>(this)](VideoPlayer* p) {
            if (ScreenResult* screen = self.get()) screen->OnVideoEnd(p);
        });
    }
}

void ScreenResult::OnShow() {
    ScreenBase::OnShow();
    SetShown(winBoard, false);
    SetShown(loseBoard, false);
    SetShown(player, false);
    SetShown(loseBG, false);
}

void ScreenResult::ShowWithWinResult(int gainMedal) {
    // Arms the guard that ShowWinContent tests; while it is true, a clip's end opens no board.
    winContentShowed = false;
    videoEndWaiting_ = false;
    SetShown(player, true);
    DataUser* user = DataUser::Current();
    if (ClipPlayer* video = videoManager.get(); video && user && user->currentVideo)
        video->PlayVideoLevel(user->currentVideo->index);
    SetShown(btnSkipVideo, false);
    // A timer left from an earlier win would otherwise show Skip too early in this clip.
    skipTimer_.Kill();
    skipTimer_ = Tween::DelayedCall(kSkipDelay, [this] {
                     if (!winContentShowed) SetShown(btnSkipVideo, true);
                 }).SetTarget(this);
    medalAdd = gainMedal;
    SetShown(winEffect, true);
}

// The end of the clip is reported once, so when the app is covered it is remembered in
// videoEndWaiting_ and Update acts on it later.
void ScreenResult::OnVideoEnd(VideoPlayer* /*player*/) {
    if (AdRequests::IsAppCovered()) {
        videoEndWaiting_ = true;
        return;
    }
    ShowWinContent();
}

void ScreenResult::Update() {
    const bool held = isShowing && AdRequests::IsAppCovered();
    // Acts only when the covered state changes, so the timers are paused once and resumed once per
    // cover.
    if (held != held_) {
        held_ = held;
        for (Tween* timer : {&counter_, &skipTimer_})
            if (*timer) held ? timer->Pause() : timer->Play();
    }
    if (!held && videoEndWaiting_) {
        videoEndWaiting_ = false;
        // A remembered clip end is dropped if the screen has been left in the meantime.
        if (isShowing) ShowWinContent();
    }
}

void ScreenResult::ShowWinContent() {
    // Skip and the clip's end can both arrive for one win; the second returns here, so the medals
    // are not counted or stored twice.
    if (winContentShowed) return;
    winContentShowed = true;
    DataUser* user = DataUser::Current();
    // Asked before SaveProgress stores the new medals, and kept in isRankUp until the count-up
    // ends.
    isRankUp = user && user->IsRankUp(medalAdd);
    skipTimer_.Kill();
    SetShown(btnSkipVideo, false);
    SetShown(btnNextLevel, false);
    SetShown(btnWinBackToHome, false);
    if (Text* t = txtNewReward.get()) t->SetText("+0");
    RectTransform* board = RectOf(winBoard);
    if (!board) return;
    // A tween still running on the board could overwrite the zero scale that the pop-in starts
    // from.
    Tween::Kill(board);
    board->SetLocalScale({0, 0});
    board->gameObject()->SetActive(true);
    AdRequests::ShowMRECs();
    PopIn(board).OnComplete([this] {
        Text* hidden = txtHiddenText.get();
        if (!hidden) return;
        // The counter writes bare numbers into the hidden text, and each update copies them with a
        // plus sign: when the hidden text reads 4, the player sees +4.
        counter_ = DOCounter(hidden, 0, medalAdd, kCountTime);
        counter_.SetEase(Ease::Linear)
            .SetDelay(kCountDelay)
            .OnUpdate([this] {
                if (Text* shown = txtNewReward.get(); shown && txtHiddenText)
                    shown->SetText("+" + txtHiddenText->text);
            })
            .OnComplete([this] {
                DataUser* user = DataUser::Current();
                if (isRankUp) {
                    if (PopupLeaderboard* board =
                            UIManager::Instance()->ShowPopup<PopupLeaderboard>())
                        board->isinGameOpen = true;
                }
                // The exit buttons come back only after this save, so leaving through them cannot
                // lose the medals.
                if (user) user->SaveProgress(medalAdd);
                isRankUp = false;
                SetShown(btnWinBackToHome, true);
                SetShown(btnNextLevel, true);
            });
        // Update pauses timers only at the moment the cover appears, so a counter created while
        // the app is already covered has to be paused here.
        if (held_) counter_.Pause();
    });
}

void ScreenResult::ShowWithLoseResult() {
    AdRequests::ShowMRECs();
    DataUser* user = DataUser::Current();
    const int medal = user && user->DataSave() ? user->DataSave()->medal : 0;
    const int rank = user ? user->GetUserRank() : 1;
    if (Text* t = txtReward.get()) {
        t->SetText(fmt::format("{0} X", medal));
        // Large totals shrink to stay on one line in their box (a bold digit is about 0.72
        // of the font size wide).
        if (rewardFontSize_ == 0) rewardFontSize_ = t->fontSize;
        // With a box 360 wide, "1250 X" has 6 characters, so fit is 360 / (0.72 * 6), about 83: an
        // authored size of 100 drops to 83, while 60 stays. Starting from the stored authored size
        // lets the text grow back after a smaller total.
        const float width = t->rectTransform()->rect().width;
        const float fit = width / (0.72f * static_cast<float>(t->text.size()));
        t->fontSize = std::min(rewardFontSize_, fit);
    }
    if (Text* t = txtRank.get()) t->SetText(fmt::format("#{0}", rank));
    // The letter that was asked, shown and heard once: the quiz's own recording of it, its name
    // and its sound, so the miss ends with the answer to the very question.
    const VideoData* asked = user ? user->currentVideo : nullptr;
    // Without a matching letter the picture and the text are cleared, so the answer of an earlier
    // turn does not linger.
    const LetterData* letter = asked ? LetterData::Find(letters, asked->index) : nullptr;
    if (Image* img = imgRightLetter.get()) img->sprite = letter ? letter->wordPicture : nullptr;
    if (Text* t = txtRightLetter.get()) t->SetText(letter ? letter->ItWas() : "");
    if (AudioManager* audio = AudioManager::Instance(); audio && asked)
        audio->PlayClipOnceShot(asked->SoundClip);
    if (RectTransform* board = RectOf(loseBoard)) {
        Tween::Kill(board);
        board->SetLocalScale({0, 0});
        board->gameObject()->SetActive(true);
        SetShown(loseBG, true);
        PopIn(board);
    }
    skipTimer_.Kill();
    SetShown(btnSkipVideo, false);
}

// Shared by Next and Play Again. The work sits in the ad request's completion, which may run after
// the screen is gone, hence the Ref and the null test.
void ScreenResult::StartNewTurn(const char* position) {
    AudioManager::PlayClick();
    AdRequests::ShowAdUnit(
        [self = Ref<ScreenResult>(this)] {
            ScreenResult* screen = self.get();
            if (!screen) return;
            AdRequests::SetDone();
            // Only starts the board's pop-out; the play screen is requested without waiting for it
            // to finish.
            screen->OnHide();
            UIManager::Instance()->ShowScreen<ScreenInGame>();
        },
        position);
}

void ScreenResult::OnBtnNextLevelClick() {
    StartNewTurn("next_level");
}

void ScreenResult::OnBtnPlayAgainClick() {
    StartNewTurn("play_again");
}

void ScreenResult::OnBtnBackToHomeClick() {
    AudioManager::PlayClick();
    AdRequests::ShowAdUnit(
        [self = Ref<ScreenResult>(this)] {
            ScreenResult* screen = self.get();
            if (!screen) return;
            AdRequests::SetDone();
            screen->OnHide();
            UIManager* ui = UIManager::Instance();
            // Going home also hides the play screen, which the other exits show again instead.
            ui->HideScreen<ScreenInGame>();
            ui->ShowScreen<ScreenHome>();
        },
        "back_home");
}

void ScreenResult::OnBtnSkipClick() {
    AudioManager::PlayClick();
    AdRequests::ShowAdUnit(
        [self = Ref<ScreenResult>(this)] {
            ScreenResult* screen = self.get();
            if (!screen) return;
            if (ClipPlayer* video = screen->videoManager.get()) video->StopVideo();
            SetShown(screen->btnSkipVideo, false);
            // Opens the board directly instead of relying on StopVideo to report an end; if it
            // does report one, winContentShowed keeps the board from opening twice.
            screen->ShowWinContent();
        },
        "skip_click");
}

void ScreenResult::CloseBoards(const Ref<GameObject>& board) {
    AdRequests::HideMRECs();
    const bool lose = board == loseBoard;
    // The objects are switched off and the base OnHide runs only when the pop-out completes, so
    // the board stays visible while it shrinks.
    PopOut(RectOf(board)).OnComplete([this, lose] {
        if (lose) SetShown(loseBG, false);
        SetShown(winEffect, false);
        SetShown(winBoard, false);
        SetShown(loseBoard, false);
        SetShown(player, false);
        ScreenBase::OnHide();
    });
}

void ScreenResult::OnHide() {
    // Otherwise Skip could appear after the screen has been closed.
    skipTimer_.Kill();
    if (Visible(winBoard))
        CloseBoards(winBoard);
    else if (Visible(loseBoard))
        CloseBoards(loseBoard);
}
