#pragma once

#include <cstdint>

#include "platform/Component.h"
#include "platform/Math.h"

// Position and size of a UI object relative to its parent's rect (the full 1080x1920 screen
// for a root). The pivot is the origin of the object's local space; scale applies about it.
//
// The geometry is written through setters so that the rect and the world rect, which every
// frame's drawing and touches read, are computed once and kept until something they depend on
// changes: a setter on this object or an ancestor, or a new parent. A change that can move a
// stacked row also marks the layout components of this object (and of its parent) to run again.
class RectTransform : public Component {
  public:
    static constexpr Rect kScreenRect{0, 0, 1080, 1920};

    Vector2 anchorMin() const { return anchorMin_; }
    Vector2 anchorMax() const { return anchorMax_; }
    Vector2 pivot() const { return pivot_; }
    Vector2 anchoredPosition() const { return anchoredPosition_; }
    Vector2 sizeDelta() const { return sizeDelta_; }
    Vector2 localScale() const { return localScale_; }

    // Each setter stores the value as given and invalidates only when it differs, so a layout
    // that writes what is already there settles instead of marking itself again.
    void SetAnchorMin(Vector2 v) { SetAnchors(v, anchorMax_); }
    void SetAnchorMax(Vector2 v) { SetAnchors(anchorMin_, v); }
    void SetAnchors(Vector2 min, Vector2 max) {
        const bool same = min == anchorMin_ && max == anchorMax_;
        anchorMin_ = min;
        anchorMax_ = max;
        if (!same) SizeChanged();
    }
    void SetPivot(Vector2 v) { Store(pivot_, v, &RectTransform::SizeChanged); }
    void SetAnchoredPosition(Vector2 v) {
        Store(anchoredPosition_, v, &RectTransform::PlaceChanged);
    }
    // One axis of the anchored position (what slides and nudges animate).
    void SetAnchoredPositionX(float x) { SetAnchoredPosition({x, anchoredPosition_.y}); }
    void SetAnchoredPositionY(float y) { SetAnchoredPosition({anchoredPosition_.x, y}); }
    void SetSizeDelta(Vector2 v) { Store(sizeDelta_, v, &RectTransform::SizeChanged); }
    void SetLocalScale(Vector2 v) { Store(localScale_, v, &RectTransform::ScaleChanged); }
    // Fills the parent's rect.
    void Stretch();
    // Sets the height keeping the vertical anchors (whatever they are).
    void SetHeight(float h);
    void SetWidth(float w);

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
    // Where a reference-space point falls in this rect: (0, 0) at its bottom-left corner,
    // (1, 1) at its top-right, unclamped; 0 along a side with no length.
    Vector2 NormalizedPoint(Vector2 world) const;
    // The pivot in the parent's local space (the parent's pivot as origin).
    Vector2 localPosition() const;

    // A number that stays the same while this object's place in reference space (what
    // TransformPoint and InverseTransformPoint give) stays the same, and changes when it may have
    // moved: what is worked out from those can be kept under it.
    uint64_t WorldStamp() const {
        if (!worldValid_) WorldRect();
        return worldStamp_;
    }

    // The parent's RectTransform, or null for a root.
    RectTransform* parentRect() const;

    // The layout components of this object have to run again (a setting of theirs changed).
    void MarkLayoutDirty();

  private:
    friend class GameObject;
    friend class LayoutRebuilder;

    Rect ParentLocalRect() const;
    void Store(Vector2& field, Vector2 v, void (RectTransform::*changed)()) {
        const bool same = v == field;
        field = v;
        if (!same) (this->*changed)();
    }
    // The size (and so the rect) of this object changed: its subtree's rects and world rects
    // are stale, and the layouts of the subtree and of the parent must run again.
    void SizeChanged();
    // Only where this object sits changed: the subtree's world rects are stale, and a parent
    // that stacks its children must put it back.
    void PlaceChanged();
    // Only the scale changed: the subtree's world rects are stale; layouts ignore scale.
    void ScaleChanged();
    void InvalidateRects();
    void InvalidateWorldRects();
    void MarkParentLayoutDirty();
    // Called by GameObject when this object moves to another parent.
    void ParentChanged(GameObject* oldParent);

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 anchoredPosition_{0, 0};
    Vector2 sizeDelta_{100, 100};
    Vector2 localScale_{1, 1};

    // Caches. A valid rect implies a valid parent rect, so an invalid one has only invalid
    // descendants and an invalidation walk stops at the first invalid object. worldChain_ holds
    // the same for the world rects (set on the way up when a world rect is computed).
    mutable Rect rect_;
    mutable Rect worldRect_;
    mutable uint64_t worldStamp_ = 0;
    mutable bool rectValid_ = false;
    mutable bool worldValid_ = false;
    mutable bool worldChain_ = false;
    // This object carries a layout component; its layout has to run (a layout whose flag is
    // clear always has a valid rect, which keeps the walk above from missing it).
    bool hasLayout_ = false;
    bool layoutDirty_ = false;
    // Counts the layouts marked dirty, so the rebuilder sees marks made while it runs.
    static inline uint64_t layoutMarks_ = 0;
    static inline uint64_t worldStamps_ = 0;
};
