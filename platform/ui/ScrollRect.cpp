/*
 * Keeps a content rect scrolled against a view rect by working with both as bounds in the local
 * space of the content's parent. Drag events place the content directly, while Update moves it
 * between drags, by spring or by inertia, and samples its speed during one. Both paths ask
 * CalculateOffset how far the content has strayed and write through SetContentPosition. The
 * normalized position functions use the same bounds, so they agree with dragging about where the
 * ends are.
 */
#include "platform/ui/ScrollRect.h"

#include <cmath>

#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/ui/RectTransform.h"

namespace {
// Resistance when dragged past an edge: the further, the less the content follows.
float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0) return 0;
    // Grows almost linearly at first, then levels off below viewSize: 100 past the edge of a 1000
    // view gives about 52.
    return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize *
           (overStretching < 0 ? -1.f : 1.f);
}

// Critically damped spring toward `target`; `velocity` carries over between frames.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2 / smoothTime;
    float x = omega * dt;
    float exp = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * exp;
    float out = target + (change + temp) * exp;
    // The step reached or passed the target, so it lands there with zero velocity instead of
    // oscillating.
    if ((target - current > 0) == (out > target)) {
        out = target;
        velocity = dt > 0 ? (out - target) / dt : 0;
    }
    return out;
}

// Returns a reference so the loops can read and write x (0) or y (1) with the same code.
float& Axis(Vector2& v, int i) {
    return i == 0 ? v.x : v.y;
}
}  // namespace

RectTransform* ScrollRect::View() const {
    if (RectTransform* v = viewport.get()) return v;
    return rectTransform();
}

Vector2 ScrollRect::ToContentParent(Vector2 world) const {
    RectTransform* c = content.get();
    RectTransform* p = c ? c->parentRect() : nullptr;
    // For a root content, reference space already is the parent space.
    return p ? p->InverseTransformPoint(world) : world;
}

ScrollRect::Bounds ScrollRect::ViewBounds() const {
    RectTransform* v = View();
    RectTransform* c = content.get();
    const RectTransform* p = c ? c->parentRect() : nullptr;
    // Asking for the stamps first recomputes stale world rects. Scrolling moves the content but
    // not its parent, so the cached bounds normally survive a drag.
    const uint64_t vs = v->WorldStamp(), ps = p ? p->WorldStamp() : 0;
    ViewCache& k = viewCache_;
    if (k.view == v && k.parent == p && k.viewStamp == vs && k.parentStamp == ps) return k.bounds;
    Rect r = v->rect();
    Vector2 a = ToContentParent(v->TransformPoint({r.x, r.y}));
    Vector2 b = ToContentParent(v->TransformPoint({r.xMax(), r.yMax()}));
    k = {v,
         p,
         vs,
         ps,
         {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}}};
    return k.bounds;
}

// Content must be set; callers check it. Min and max are sorted because a negative scale swaps the
// corners.
ScrollRect::Bounds ScrollRect::ContentBounds() const {
    RectTransform* c = content.get();
    Rect r = c->rect();
    Vector2 lp = c->localPosition();
    Vector2 a = lp + Vector2{r.x, r.y} * c->localScale();
    Vector2 b = lp + Vector2{r.xMax(), r.yMax()} * c->localScale();
    Bounds cb{{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
    // Content smaller than the view is treated as view-sized, placed about its pivot, so a
    // short list rests at the side its pivot names (the top for a top pivot).
    Bounds vb = ViewBounds();
    for (int i = 0; i < 2; ++i) {
        float size = Axis(cb.max, i) - Axis(cb.min, i);
        float view = Axis(vb.max, i) - Axis(vb.min, i);
        if (size < view) {
            Vector2 pivot = c->pivot();
            float p = Axis(pivot, i);
            // With a top pivot (1), content 400 tall in a 1000 view keeps its top edge and is
            // extended 600 downwards.
            float pivotAt = Axis(cb.min, i) + size * p;
            Axis(cb.min, i) = pivotAt - view * p;
            Axis(cb.max, i) = Axis(cb.min, i) + view;
        }
    }
    return cb;
}

Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset;
    if (movementType == MovementType::Unrestricted || !content) return offset;
    Bounds vb = ViewBounds();
    Bounds cb = ContentBounds();
    bool axes[2] = {horizontal, vertical};
    for (int i = 0; i < 2; ++i) {
        if (!axes[i]) continue;
        float mn = Axis(cb.min, i) + Axis(delta, i);
        float mx = Axis(cb.max, i) + Axis(delta, i);
        float minOffset = Axis(vb.min, i) - mn;
        float maxOffset = Axis(vb.max, i) - mx;
        // Content is at least view-sized here, so a gap can open at one end only. With the view at
        // 0..1000 and content at 50..1550, the offset is -50. The tolerance keeps rounding errors
        // from waking the spring.
        if (minOffset < -0.001f)
            Axis(offset, i) = minOffset;
        else if (maxOffset > 0.001f)
            Axis(offset, i) = maxOffset;
    }
    return offset;
}

void ScrollRect::SetContentPosition(Vector2 p) {
    RectTransform* c = content.get();
    if (!horizontal) p.x = c->anchoredPosition().x;
    if (!vertical) p.y = c->anchoredPosition().y;
    c->SetAnchoredPosition(p);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {
    // Only coasting ends here: dragging_ is still false, so Elastic content past its edge keeps
    // springing back while held.
    StopMovement();
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (!content) return;
    StopMovement();
    // From the press point, so the content stays under the finger over the drag threshold too.
    pointerStart_ = ToContentParent(e.pressPosition);
    contentStart_ = content->anchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging_ || !content) return;
    // Measured from the start of the drag rather than summed from deltas, so the correction
    // applied below never accumulates.
    Vector2 pos = contentStart_ + (ToContentParent(e.position) - pointerStart_);
    Vector2 offset = CalculateOffset(pos - content->anchoredPosition());
    // Back inside the bounds; Elastic then lets it out again by a dampened amount.
    pos = pos + offset;
    if (movementType == MovementType::Elastic) {
        Bounds vb = ViewBounds();
        if (offset.x != 0) pos.x -= RubberDelta(offset.x, vb.max.x - vb.min.x);
        if (offset.y != 0) pos.y -= RubberDelta(offset.y, vb.max.y - vb.min.y);
    }
    SetContentPosition(pos);
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    // The velocity sampled during the drag stays, and Update coasts on it.
    dragging_ = false;
}

void ScrollRect::OnDisable() {
    dragging_ = false;
    // Otherwise the first drag frame after enabling could take a speed from an outdated position.
    havePrev_ = false;
    StopMovement();
}

void ScrollRect::Update() {
    RectTransform* c = content.get();
    if (!c) return;
    float dt = Time::unscaledDeltaTime();
    // The speed sampling below divides by dt.
    if (dt <= 0) return;
    Vector2 offset = CalculateOffset({0, 0});
    if (!dragging_ && (offset != Vector2{} || velocity != Vector2{})) {
        Vector2 pos = c->anchoredPosition();
        for (int i = 0; i < 2; ++i) {
            float& v = Axis(velocity, i);
            if (movementType == MovementType::Elastic && Axis(offset, i) != 0) {
                float cur = Axis(pos, i);
                // The spring takes over the coasting velocity, so content that coasts past an edge
                // slows down there and returns without a jolt.
                Axis(pos, i) = SmoothDamp(cur, cur + Axis(offset, i), v, elasticity, dt);
                if (std::fabs(v) < 1) v = 0;
            } else if (inertia) {
                // The rate is the share of speed left after one second, whatever the frame rate:
                // at 0.135, 1000 units per second drops to 135.
                v *= std::pow(decelerationRate, dt);
                if (std::fabs(v) < 1) v = 0;
                Axis(pos, i) += v * dt;
            } else {
                v = 0;
            }
        }
        if (movementType == MovementType::Clamped)
            pos = pos + CalculateOffset(pos - c->anchoredPosition());
        SetContentPosition(pos);
    }
    if (dragging_ && inertia && havePrev_) {
        Vector2 fresh = (c->anchoredPosition() - prevPosition_) * (1 / dt);
        // Blending evens out jerky frames: at 60 frames per second a new sample weighs about 0.17,
        // and from 0.1 s upwards it replaces the old speed. A finger held still lets the speed
        // fade before release.
        velocity = Vector2::Lerp(velocity, fresh, std::min(1.f, dt * 10));
    }
    prevPosition_ = c->anchoredPosition();
    havePrev_ = true;
}

Vector2 ScrollRect::normalizedPosition() const {
    Vector2 out;
    if (!content) return out;
    Bounds vb = ViewBounds();
    Bounds cb = ContentBounds();
    for (int i = 0; i < 2; ++i) {
        float range = (Axis(cb.max, i) - Axis(cb.min, i)) - (Axis(vb.max, i) - Axis(vb.min, i));
        if (range <= 0.001f) {
            // Nothing to scroll, so the axis reports an end: 1 if the content's low edge is below
            // the view's, otherwise 0.
            Axis(out, i) = Axis(vb.min, i) > Axis(cb.min, i) ? 1.f : 0.f;
            continue;
        }
        // With the view at 0..1000 and content at -500..1500, this gives 500 / 1000 = 0.5. Past an
        // edge the result leaves 0..1.
        Axis(out, i) = (Axis(vb.min, i) - Axis(cb.min, i)) / range;
    }
    return out;
}

void ScrollRect::SetNormalizedAxis(int axis, float value) {
    RectTransform* c = content.get();
    if (!c) return;
    Bounds vb = ViewBounds();
    Bounds cb = ContentBounds();
    float range =
        (Axis(cb.max, axis) - Axis(cb.min, axis)) - (Axis(vb.max, axis) - Axis(vb.min, axis));
    // The content's low edge sits at viewMin - value * range.
    float wantMin = Axis(vb.min, axis) - value * std::max(0.f, range);
    Vector2 pos = c->anchoredPosition();
    // For a view starting at 0, a range of 2000 and a value of 0.25, the low edge goes to -500.
    // Written without SetContentPosition, so it also works on an axis that dragging cannot move.
    Axis(pos, axis) += wantMin - Axis(cb.min, axis);
    c->SetAnchoredPosition(pos);
    // Leftover speed would carry the content away from the position just set; the other axis keeps
    // its own.
    Axis(velocity, axis) = 0;
}

void ScrollRect::SetNormalizedPosition(Vector2 p) {
    SetNormalizedAxis(0, p.x);
    SetNormalizedAxis(1, p.y);
}

void ScrollRect::SetVerticalNormalizedPosition(float y) {
    SetNormalizedAxis(1, y);
}
