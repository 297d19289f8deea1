#include "platform/ui/RectTransform.h"

#include <algorithm>

#include "platform/GameObject.h"

RectTransform* RectTransform::parentRect() const {
    GameObject* go = gameObject();
    GameObject* p = go ? go->parent() : nullptr;
    return p ? p->rectTransform() : nullptr;
}

Rect RectTransform::ParentLocalRect() const {
    if (RectTransform* p = parentRect()) return p->rect();
    return kScreenRect;
}

Rect RectTransform::rect() const {
    return RectIn(ParentLocalRect());
}

Rect RectTransform::RectIn(const Rect& pr) const {
    float w = pr.width * (anchorMax.x - anchorMin.x) + sizeDelta.x;
    float h = pr.height * (anchorMax.y - anchorMin.y) + sizeDelta.y;
    return {-pivot.x * w, -pivot.y * h, w, h};
}

Vector2 RectTransform::localPosition() const {
    Rect pr = ParentLocalRect();
    // The anchor reference point is where the pivot would sit with a zero anchored position.
    float ax = anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x;
    float ay = anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y;
    return {pr.x + pr.width * ax + anchoredPosition.x, pr.y + pr.height * ay + anchoredPosition.y};
}

Vector2 RectTransform::TransformPoint(Vector2 local) const {
    Vector2 inParent = localPosition() + local * localScale;
    if (RectTransform* p = parentRect()) return p->TransformPoint(inParent);
    return inParent;
}

Vector2 RectTransform::InverseTransformPoint(Vector2 world) const {
    RectTransform* p = parentRect();
    Vector2 inParent = p ? p->InverseTransformPoint(world) : world;
    Vector2 d = inParent - localPosition();
    // A zero scale collapses the object; map everything onto its pivot rather than dividing by 0.
    return {localScale.x != 0 ? d.x / localScale.x : 0, localScale.y != 0 ? d.y / localScale.y : 0};
}

Rect RectTransform::WorldRect() const {
    Rect r = rect();
    Vector2 a = TransformPoint({r.x, r.y});
    Vector2 b = TransformPoint({r.xMax(), r.yMax()});
    float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    return {x0, y0, std::max(a.x, b.x) - x0, std::max(a.y, b.y) - y0};
}

void RectTransform::SetHeight(float h) {
    sizeDelta.y = h - ParentLocalRect().height * (anchorMax.y - anchorMin.y);
}

void RectTransform::SetWidth(float w) {
    sizeDelta.x = w - ParentLocalRect().width * (anchorMax.x - anchorMin.x);
}
