#pragma once

#include "platform/Component.h"

class GameObject;

// Opacity and touchability of a whole subtree.
class CanvasGroup : public Component {
  public:
    CanvasGroup() { SetRole(Role::CanvasGroup); }
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;  // takes touches

    // Product of the alphas of the enabled groups on `go` and its ancestors.
    static float EffectiveAlpha(const GameObject* go);
    // False when an enabled group on `go` or an ancestor is not interactable.
    static bool AllowsInteraction(const GameObject* go);
    // False when an enabled group on `go` or an ancestor does not take touches.
    static bool AllowsRaycasts(const GameObject* go);
};
