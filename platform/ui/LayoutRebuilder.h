#pragma once

class RectTransform;

// Runs the layout components (VerticalLayoutGroup, ContentSizeFitter) of a subtree, children
// before parents so that a parent stacks children that have already sized themselves.
class LayoutRebuilder {
  public:
    static void ForceRebuildLayoutImmediate(RectTransform* root);
    // Every active root of the loaded scenes.
    static void RebuildAll();
};
