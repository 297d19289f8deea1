#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

// Position and size of a UI object relative to its parent's rect (the full 1080x1920 screen
// for a root). The pivot is the origin of the object's local space; scale applies about it.
class RectTransform : public Component {
  public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};
    Vector2 localScale{1, 1};

    static constexpr Rect kScreenRect{0, 0, 1080, 1920};

    // The local rect, relative to the pivot, without scale.
    Rect rect() const;
    // The same, given the parent's rect (callers that size many children compute it once).
    Rect RectIn(const Rect& parentRect) const;
    // The rect in reference space, with the scales of this object and its ancestors applied.
    Rect WorldRect() const;
    Vector2 WorldCenter() const { return WorldRect().center(); }
    // The pivot point in reference space.
    Vector2 WorldPosition() const { return TransformPoint({0, 0}); }
    Vector2 TransformPoint(Vector2 local) const;
    Vector2 InverseTransformPoint(Vector2 world) const;
    // The pivot in the parent's local space (the parent's pivot as origin).
    Vector2 localPosition() const;

    // The parent's RectTransform, or null for a root.
    RectTransform* parentRect() const;

    void SetAnchors(Vector2 min, Vector2 max) {
        anchorMin = min;
        anchorMax = max;
    }
    // Fills the parent's rect.
    void Stretch() {
        SetAnchors({0, 0}, {1, 1});
        sizeDelta = {0, 0};
        anchoredPosition = {0, 0};
    }
    // Sets the height keeping the vertical anchors (whatever they are).
    void SetHeight(float h);
    void SetWidth(float w);

  private:
    Rect ParentLocalRect() const;
};
