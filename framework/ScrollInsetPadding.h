#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"

class RecycledList;
class VerticalLayoutGroup;

// Pads the bottom of a scroll list by as much of its viewport as the bottom inset (a banner
// or rectangle ad) covers, so that every row can still be scrolled above it and chosen.
class ScrollInsetPadding : public Component {
  public:
    Ref<VerticalLayoutGroup> layout;
    // Or the recycled list whose bottom padding it is (a list with no layout group).
    Ref<RecycledList> list;
    // The viewport's bottom edge as a height from the screen's bottom, and the list's own
    // bottom padding.
    float viewportBottom = 0;
    float basePadding = 0;
    float margin = 20;

    void OnEnable() override { Apply(); }
    void Update() override { Apply(); }
    // The bottom padding for an inset of `inset`.
    static float PaddingFor(float inset, float viewportBottom, float basePadding, float margin);

  private:
    void Apply();
};
