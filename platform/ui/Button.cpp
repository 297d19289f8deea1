#include "platform/ui/Button.h"

#include "platform/ui/CanvasGroup.h"

void Button::Invoke() {
    // A listener may add or remove listeners (or destroy the button); run a snapshot.
    auto snapshot = listeners_;
    for (auto& fn : snapshot)
        if (fn) fn();
}

bool Button::IsInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::AllowsInteraction(gameObject());
}

void Button::OnPointerClick(PointerEventData&) {
    if (IsInteractable()) Invoke();
}
