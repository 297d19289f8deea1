/*
 * Puts a short test of random digits in front of an action and runs the action only when the
 * digits are tapped correctly. Ask finds the scene's popup and hands both callbacks to Open, which
 * stores them, draws digits and shows the board. Taps then reach rule_ through OnDigit, and its
 * result either redraws the question or ends in Close, which runs the callback that fits the
 * outcome. open_ marks a request in progress: without it taps, cancel and the back key do nothing.
 */
#include "services/PopupParentGate.h"

#include "framework/AudioManager.h"
#include "framework/FrameWorkUtility.h"
#include "framework/UIManager.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/tween/TweenUi.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

void PopupParentGate::Ask(std::function<void()> onPass, std::function<void()> onCancel) {
    UIManager* ui = UIManager::Instance();
    auto* gate = ui ? ui->GetPopup<PopupParentGate>() : nullptr;
    if (!gate) {
        // Nothing leaves the app without a grown-up.
        Log::Info("Parent gate: none here, nothing opened");
        if (onCancel) onCancel();
        return;
    }
    gate->Open(std::move(onPass), std::move(onCancel));
}

void PopupParentGate::Awake() {
    // The position in btnDigits is the digit a key enters, so the list must run from 0 upwards.
    // Each binding copies its own digit and does not share the loop counter.
    for (size_t i = 0; i < btnDigits.size(); ++i) {
        const int digit = static_cast<int>(i);
        Bind(btnDigits[i], [this, digit] { OnDigit(digit); });
    }
    Bind(btnCancel, [this] { Cancel(); });
}

void PopupParentGate::OnInit() {
    FrameWorkUtility::SetActive(canvasGroup, false, 0);
}

void PopupParentGate::OnShow() {
    PopupBase::OnShow();
    if (RectTransform* b = board.get()) PopIn(b);
}

void PopupParentGate::OnHide() {
    PopupBase::OnHide();
}

bool PopupParentGate::OnBack() {
    if (!open_) return false;
    Cancel();
    return true;
}

void PopupParentGate::Open(std::function<void()> onPass, std::function<void()> onCancel) {
    // A newer request takes the place of one still waiting; the older one opens nothing.
    onPass_ = std::move(onPass);
    onCancel_ = std::move(onCancel);
    // The digits must be set before Refresh, which reads their words from rule_.
    rule_.Start(NewDigits());
    open_ = true;
    Refresh("Tap the numbers");
    Log::Info("Parent gate: shown");
    OnShow();
}

void PopupParentGate::OnDigit(int digit) {
    if (!open_) return;
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayOnceShot(AudioType::Click);
    switch (rule_.Press(digit)) {
        case ParentGateRule::Result::Pending:
            Refresh("Tap the numbers");
            break;
        case ParentGateRule::Result::Wrong:
            rule_.Ask(NewDigits());
            Refresh("Not quite! Tap the numbers");
            break;
        case ParentGateRule::Result::Passed:
            Close(true);
            break;
        case ParentGateRule::Result::Closed:
            Close(false);
            break;
    }
}

void PopupParentGate::Cancel() {
    if (!open_) return;
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayOnceShot(AudioType::Click);
    Close(false);
}

void PopupParentGate::Close(bool passed) {
    open_ = false;
    Log::Info(passed ? "Parent gate: passed" : "Parent gate: closed");
    OnHide();
    // The chosen callback leaves its slot and both slots are emptied before it runs. An action
    // that calls Ask again therefore stores its new callbacks in free slots, and nothing here
    // clears them afterwards.
    auto action = std::move(passed ? onPass_ : onCancel_);
    onPass_ = nullptr;
    onCancel_ = nullptr;
    if (action) action();
}

std::array<int, ParentGateRule::kDigits> PopupParentGate::NewDigits() const {
    std::array<int, ParentGateRule::kDigits> digits{};
    Random& random = Engine::Current()->random();
    // The upper bound is exclusive, so draws are 0 to 9. Each is independent, and a digit may
    // repeat.
    for (int& d : digits) d = random.Range(0, 10);
    return digits;
}

void PopupParentGate::Refresh(const char* lead) {
    if (Text* t = txtQuestion.get()) t->text = std::string(lead) + ": " + rule_.Words();
    if (Text* t = txtEntered.get()) {
        std::string dots;
        // One filled circle stands for each digit already entered: one of three gives one filled
        // and two hollow.
        for (int i = 0; i < ParentGateRule::kDigits; ++i)
            dots += i < rule_.Entered() ? "\u25CF " : "\u25CB ";
        t->text = dots;
    }
}
