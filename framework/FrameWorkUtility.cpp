/*
 * Helpers for switching canvas groups, logging caught errors and binding buttons.
 */
#include "framework/FrameWorkUtility.h"

#include "platform/Log.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenUi.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"

void FrameWorkUtility::SetActive(CanvasGroup* canvasGroup, bool isActive, float fadeTime) {
    if (!canvasGroup) return;
    // A fade still running would go on changing alpha towards its old target.
    Tween::Kill(canvasGroup);
    const float target = isActive ? 1.f : 0.f;
    // A 0-second tween would only land on the next tween phase; the view must switch now.
    if (fadeTime <= 0)
        canvasGroup->alpha = target;
    else
        DOFade(canvasGroup, target, fadeTime);
    canvasGroup->blocksRaycasts = isActive;
    canvasGroup->interactable = isActive;
}

void FrameWorkUtility::Log(const std::exception& excep) {
    Log(std::string(excep.what()));
}

// The leading :: in the call is needed because this method's own name hides the platform's Log
// class.
void FrameWorkUtility::Log(const std::string& description) {
    ::Log::Error("[Exception]" + description);
}

void FrameWorkUtility::Bind(const Ref<Button>& button, std::function<void()> onClick) {
    Button* b = button.get();
    if (!b) return;
    // Without this, binding twice would run the handler twice per click.
    b->RemoveAllListeners();
    b->AddListener(std::move(onClick));
}
