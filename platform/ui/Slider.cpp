/*
 * Turns pointer presses and drags, or direct SetValue calls, into a value clamped to the range,
 * then updates the fill rect before telling the listeners.
 */
#include "platform/ui/Slider.h"

#include <algorithm>

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace {
// std::clamp is undefined when the low bound exceeds the high one, so a reversed range is swapped
// first.
float ClampTo(float v, float a, float b) {
    return a <= b ? std::clamp(v, a, b) : std::clamp(v, b, a);
}
}  // namespace

void Slider::SetValue(float v) {
    // Clamping comes before the comparison, so dragging on past an end does not notify again.
    v = ClampTo(v, minValue, maxValue);
    if (v == value) return;
    SetValueWithoutNotify(v);
    // Iterates over a copy, since a listener may add or clear listeners.
    auto snapshot = listeners_;
    for (auto& fn : snapshot)
        if (fn) fn(v);
}

void Slider::SetValueWithoutNotify(float v) {
    value = ClampTo(v, minValue, maxValue);
    UpdateFill();
}

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0;
    return Mathf::Clamp01((value - minValue) / (maxValue - minValue));
}

void Slider::UpdateFill() {
    if (RectTransform* f = fillRect.get()) f->SetAnchorMax({normalizedValue(), f->anchorMax().y});
}

bool Slider::IsInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::AllowsInteraction(gameObject());
}

void Slider::SetFromPointer(const PointerEventData& e) {
    if (!IsInteractable() || !rectTransform()) return;
    if (rectTransform()->rect().width <= 0) return;
    const float t = Mathf::Clamp01(rectTransform()->NormalizedPoint(e.position).x);
    SetValue(Mathf::Lerp(minValue, maxValue, t));
}
