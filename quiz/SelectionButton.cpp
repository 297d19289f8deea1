#include "quiz/SelectionButton.h"

#include "content/DataUser.h"
#include "content/LearningRecord.h"
#include "framework/AudioManager.h"
#include "framework/UIManager.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "quiz/ScreenInGame.h"

namespace {
void SetAll(const std::vector<Ref<GameObject>>& parts, bool on) {
    for (const auto& part : parts)
        if (GameObject* go = part.get()) go->SetActive(on);
}
}  // namespace

void SelectionButton::SetData(std::shared_ptr<Sprite> iconSprite, bool isRight) {
    if (Image* img = icon.get()) img->sprite = std::move(iconSprite);
    isRightAnswer = isRight;
    SetAll(rightAnswerPart, false);
    SetAll(wrongAnswerPart, false);
    if (Button* b = button.get()) {
        b->RemoveAllListeners();
        if (isRightAnswer)
            b->AddListener([this] { OnRightAnswerClick(); });
        else
            b->AddListener([this] { OnWrongAnswerClick(); });
    }
}

void SelectionButton::OnRightAnswerClick() {
    Answer(true);
}

void SelectionButton::OnWrongAnswerClick() {
    Answer(false);
}

void SelectionButton::Answer(bool right) {
    if (AudioManager* audio = AudioManager::Instance())
        audio->PlayOnceShot(right ? AudioType::RightAnswer : AudioType::WrongAnswer);
    SetAll(right ? rightAnswerPart : wrongAnswerPart, true);
    if (const DataUser* user = DataUser::Current(); user && user->currentVideo)
        LearningRecord::RecordAnswer(LearningRecord::Store(), user->currentVideo->index, right);
    ScreenInGame* screen = UIManager::Instance()->GetScreen<ScreenInGame>();
    if (!screen) return;
    screen->ShowCover(true);
    screen->StopAnswering();
    // The hand-over belongs to the turn that was answered: a child who leaves and starts a
    // new turn within the second must not get a result for a question never answered.
    const int turn = screen->turnNumber;
    HandOverAfter(kHandOverDelay, turn, right);
}

void SelectionButton::HandOverAfter(float delay, int turn, bool right) {
    Tween::DelayedCall(delay, [this, turn, right] {
        UIManager* ui = UIManager::Instance();
        ScreenInGame* now = ui ? ui->GetScreen<ScreenInGame>() : nullptr;
        if (!now || !now->isShowing || now->turnNumber != turn) return;
        // An ad over the turn holds the hand-over too; it goes on the frame the ad is gone.
        if (now->IsHeld()) return HandOverAfter(kHeldRecheck, turn, right);
        if (right)
            now->OnRightAnswerClick();
        else
            now->OnWrongAnswerClick();
    }).SetTarget(this);
}
