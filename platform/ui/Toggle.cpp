/*
 * Flips a stored on/off state on click, shows it through the optional graphic, and then notifies
 * the listeners.
 */
#include "platform/ui/Toggle.h"

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"

void Toggle::SetIsOn(bool on) {
    if (on == isOn) return;
    SetIsOnWithoutNotify(on);
    // The state is already updated here, and the copy lets a listener change the list while it
    // runs.
    auto snapshot = listeners_;
    for (auto& fn : snapshot)
        if (fn) fn(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn = on;
    ShowGraphic();
}

void Toggle::ShowGraphic() {
    if (Graphic* g = graphic.get()) g->SetEnabled(isOn);
}

bool Toggle::IsInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::AllowsInteraction(gameObject());
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (IsInteractable()) SetIsOn(!isOn);
}
