#pragma once

#include <cstdint>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/ui/PointerHandlers.h"

class RectTransform;

enum class MovementType { Unrestricted, Elastic, Clamped };

// A scroll view: dragging moves `content` inside `viewport` (this object's rect when empty);
// past the edges it stretches and springs back (Elastic) or stops (Clamped); released, it
// coasts with inertia. Motion runs in unscaled time.
class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
  public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = false;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    Vector2 velocity;

    // 0..1 per axis: (0,0) shows the bottom-left end of the content, (1,1) the top-right.
    Vector2 normalizedPosition() const;
    void SetNormalizedPosition(Vector2 p);
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void SetVerticalNormalizedPosition(float y);
    void StopMovement() { velocity = {0, 0}; }
    bool dragging() const { return dragging_; }

    void Update() override;
    void OnDisable() override;
    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;

  private:
    struct Bounds {
        Vector2 min, max;
    };
    RectTransform* View() const;
    // Converts a reference-space point into the local space of the content's parent, the
    // space of the content's anchored position.
    Vector2 ToContentParent(Vector2 world) const;
    Bounds ViewBounds() const;
    Bounds ContentBounds() const;
    // How far the content must move (in anchored-position units) to be back inside the view,
    // if it were moved by `delta` first.
    Vector2 CalculateOffset(Vector2 delta) const;
    void SetContentPosition(Vector2 p);
    void SetNormalizedAxis(int axis, float value);

    bool dragging_ = false;
    Vector2 pointerStart_;
    Vector2 contentStart_;
    Vector2 prevPosition_;
    bool havePrev_ = false;
    // The view's bounds, read several times a frame, kept while neither the view nor the
    // content's parent has moved.
    struct ViewCache {
        const RectTransform* view = nullptr;
        const RectTransform* parent = nullptr;
        uint64_t viewStamp = 0, parentStamp = 0;
        Bounds bounds;
    };
    mutable ViewCache viewCache_;
};
