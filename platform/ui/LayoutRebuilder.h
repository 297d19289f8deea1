#pragma once

#include <vector>

class Component;
class GameObject;
class RectTransform;

// Runs the layout components (VerticalLayoutGroup, ContentSizeFitter), children before parents
// so that a parent stacks children that have already sized themselves. The frame runs only the
// layouts that a change marked (see RectTransform); a forced rebuild runs a whole subtree.
class LayoutRebuilder {
  public:
    static void ForceRebuildLayoutImmediate(RectTransform* root);
    // Every enabled layout component on an active object of the loaded scenes whose layout was
    // marked: only those, found in the list they join when made, not by a walk over every
    // object.
    static void RebuildAll();

    // The live component of `role` on `go`, found without a dynamic_cast.
    static Component* Find(const GameObject* go, int role);
    // Layout components join and leave the list with their lifetime.
    static void Register(Component* layout);
    static void Unregister(Component* layout);

  private:
    static std::vector<Component*>& Registered();
    // Runs the layout components of one object.
    static void Lay(GameObject* go);
    static void Rebuild(GameObject* go);
};
