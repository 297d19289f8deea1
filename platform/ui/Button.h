#pragma once

#include <functional>
#include <vector>

#include "platform/Component.h"
#include "platform/ui/PointerHandlers.h"

// Calls its listeners when clicked, if it and every enclosing canvas group are interactable.
class Button : public Component, public IPointerClickHandler {
  public:
    bool interactable = true;

    void AddListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t listenerCount() const { return listeners_.size(); }
    // Runs the listeners (as a click does), regardless of interactability.
    void Invoke();

    // Interactable itself, active and enabled, and not in a non-interactable canvas group.
    bool IsInteractable() const;

    void OnPointerClick(PointerEventData& e) override;

  private:
    std::vector<std::function<void()>> listeners_;
};
