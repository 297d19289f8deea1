#include "platform/ui/RectTransform.h"

#include <algorithm>

#include "platform/GameObject.h"

RectTransform* RectTransform::parentRect() const {
    GameObject* go = gameObject();
    GameObject* p = go ? go->parent() : nullptr;
    return p ? p->rectTransform() : nullptr;
}

// ---- setters ----

void RectTransform::Stretch() {
    SetAnchors({0, 0}, {1, 1});
    SetSizeDelta({0, 0});
    SetAnchoredPosition({0, 0});
}

void RectTransform::SetHeight(float h) {
    SetSizeDelta({sizeDelta_.x, h - ParentLocalRect().height * (anchorMax_.y - anchorMin_.y)});
}

void RectTransform::SetWidth(float w) {
    SetSizeDelta({w - ParentLocalRect().width * (anchorMax_.x - anchorMin_.x), sizeDelta_.y});
}

// ---- invalidation ----

void RectTransform::SizeChanged() {
    InvalidateRects();
    InvalidateWorldRects();
    MarkParentLayoutDirty();
}

void RectTransform::PlaceChanged() {
    InvalidateWorldRects();
    MarkParentLayoutDirty();
}

void RectTransform::ScaleChanged() {
    InvalidateWorldRects();
}

void RectTransform::ParentChanged(GameObject* oldParent) {
    InvalidateRects();
    InvalidateWorldRects();
    if (oldParent && oldParent->rectTransform()) oldParent->rectTransform()->MarkLayoutDirty();
    MarkParentLayoutDirty();
}

void RectTransform::MarkLayoutDirty() {
    if (!hasLayout_ || layoutDirty_) return;
    layoutDirty_ = true;
    ++layoutMarks_;
}

void RectTransform::MarkParentLayoutDirty() {
    if (RectTransform* p = parentRect()) p->MarkLayoutDirty();
}

void RectTransform::InvalidateRects() {
    // An invalid rect has only invalid rects below it, and a layout whose rect is invalid is
    // already marked. (Recursion, not a heap stack: trees are shallow and this runs for every
    // moving object of every frame.)
    if (!rectValid_) return;
    rectValid_ = false;
    MarkLayoutDirty();
    for (auto& ch : gameObject()->children())
        if (RectTransform* c = ch->rectTransform()) c->InvalidateRects();
}

void RectTransform::InvalidateWorldRects() {
    if (!worldChain_) return;
    worldChain_ = false;
    worldValid_ = false;
    for (auto& ch : gameObject()->children())
        if (RectTransform* c = ch->rectTransform()) c->InvalidateWorldRects();
}

// ---- geometry ----

Rect RectTransform::ParentLocalRect() const {
    if (RectTransform* p = parentRect()) return p->rect();
    return kScreenRect;
}

Rect RectTransform::rect() const {
    if (!rectValid_) {
        rect_ = RectIn(ParentLocalRect());
        rectValid_ = true;
    }
    return rect_;
}

Rect RectTransform::RectIn(const Rect& pr) const {
    float w = pr.width * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x;
    float h = pr.height * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y;
    return {-pivot_.x * w, -pivot_.y * h, w, h};
}

Vector2 RectTransform::localPosition() const {
    Rect pr = ParentLocalRect();
    // The anchor reference point is where the pivot would sit with a zero anchored position.
    float ax = anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x;
    float ay = anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y;
    return {pr.x + pr.width * ax + anchoredPosition_.x,
            pr.y + pr.height * ay + anchoredPosition_.y};
}

Vector2 RectTransform::TransformPoint(Vector2 local) const {
    Vector2 inParent = localPosition() + local * localScale_;
    if (RectTransform* p = parentRect()) return p->TransformPoint(inParent);
    return inParent;
}

Vector2 RectTransform::InverseTransformPoint(Vector2 world) const {
    RectTransform* p = parentRect();
    Vector2 inParent = p ? p->InverseTransformPoint(world) : world;
    Vector2 d = inParent - localPosition();
    // A zero scale collapses the object; map everything onto its pivot rather than dividing by 0.
    return {localScale_.x != 0 ? d.x / localScale_.x : 0,
            localScale_.y != 0 ? d.y / localScale_.y : 0};
}

Vector2 RectTransform::NormalizedPoint(Vector2 world) const {
    const Rect r = rect();
    const Vector2 local = InverseTransformPoint(world);
    return {r.width > 0 ? (local.x - r.x) / r.width : 0,
            r.height > 0 ? (local.y - r.y) / r.height : 0};
}

Rect RectTransform::WorldRect() const {
    if (worldValid_) return worldRect_;
    Rect r = rect();
    Vector2 a = TransformPoint({r.x, r.y});
    Vector2 b = TransformPoint({r.xMax(), r.yMax()});
    float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    worldRect_ = {x0, y0, std::max(a.x, b.x) - x0, std::max(a.y, b.y) - y0};
    worldValid_ = true;
    worldStamp_ = ++worldStamps_;
    // The chain up to the root: the next change above reaches this object again.
    for (const RectTransform* rt = this; rt && !rt->worldChain_; rt = rt->parentRect())
        rt->worldChain_ = true;
    return worldRect_;
}
