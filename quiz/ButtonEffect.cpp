/*
 * Drives the button's scale from two sources, an endless idle pulse and the press, which must not
 * run together. Each therefore kills the tweens on the rect before setting its own scale.
 */
#include "quiz/ButtonEffect.h"

#include "platform/Engine.h"
#include "platform/Haptics.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenUi.h"
#include "platform/ui/RectTransform.h"

void ButtonEffect::OnEnable() {
    if (isScale) StartPulse();
}

void ButtonEffect::OnDisable() {
    // A pulse left running on a hidden button would fight the next one started on return.
    Tween::Kill(rectTransform());
}

void ButtonEffect::StartPulse() {
    RectTransform* rt = rectTransform();
    Tween::Kill(rt);
    rt->SetLocalScale({kPulseHigh, kPulseHigh});
    // Swings from 1.05 to 0.95 in 0.5 s and back, one second per full cycle.
    DOScale(rt, kPulseLow, kPulseHalf).SetLoops(-1, LoopType::Yoyo).SetStepRate(kPulseSteps);
}

void ButtonEffect::OnPointerDown(PointerEventData& /*eventData*/) {
    RectTransform* rt = rectTransform();
    Tween::Kill(rt);
    rt->SetLocalScale({kPressedScale, kPressedScale});
    Engine::Current()->haptics().TapMedium();
}

// Without isScale the button simply rests at 1.
void ButtonEffect::OnPointerUp(PointerEventData& /*eventData*/) {
    rectTransform()->SetLocalScale({1, 1});
    if (isScale) StartPulse();
}
