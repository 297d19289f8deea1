#pragma once

#include <functional>
#include <vector>

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/ui/PointerHandlers.h"

class RectTransform;

// A horizontal value control. The fill rect's anchorMax.x follows the normalised value; a press
// or drag across the slider's rect sets the value when interactable.
class Slider : public Component,
               public IPointerDownHandler,
               public IInitializePotentialDragHandler,
               public IDragHandler {
  public:
    float value = 0;
    float minValue = 0;
    float maxValue = 1;
    bool interactable = true;
    Ref<RectTransform> fillRect;

    void AddListener(std::function<void(float)> fn) { listeners_.push_back(std::move(fn)); }
    void RemoveAllListeners() { listeners_.clear(); }
    // Clamped to the range; notifies the listeners when the value changes.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;

    bool IsInteractable() const;
    void Start() override { UpdateFill(); }
    // Keeps the fill in step when `value` is written directly.
    void Update() override { UpdateFill(); }
    void OnPointerDown(PointerEventData& e) override { SetFromPointer(e); }
    void OnInitializePotentialDrag(PointerEventData&) override {}
    void OnDrag(PointerEventData& e) override { SetFromPointer(e); }

  private:
    void UpdateFill();
    void SetFromPointer(const PointerEventData& e);
    std::vector<std::function<void(float)>> listeners_;
};
