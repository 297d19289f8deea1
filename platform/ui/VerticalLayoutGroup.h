#pragma once

#include "platform/Component.h"
#include "platform/ui/LayoutRebuilder.h"

// Stacks the active children top to bottom inside this rect. Each child is anchored to the
// top edge vertically (its horizontal anchors and position are its own unless
// controlChildWidth); child pivots and heights are honoured, child scale is ignored.
class VerticalLayoutGroup final : public Component {
  public:
    VerticalLayoutGroup() {
        SetRole(Role::LayoutGroup);
        LayoutRebuilder::Register(this);
    }
    ~VerticalLayoutGroup() override { LayoutRebuilder::Unregister(this); }

    // Set while building; a later change takes effect when the layout is marked
    // (RectTransform::MarkLayoutDirty) or rebuilt (LayoutRebuilder::ForceRebuildLayoutImmediate).
    float spacing = 0;
    float paddingTop = 0, paddingBottom = 0;
    float paddingLeft = 0, paddingRight = 0;
    // Children share the inner height equally.
    bool controlChildHeight = false;
    // Children span the inner width.
    bool controlChildWidth = false;

    // Lays out the children now.
    void SetLayout();
    // Padding plus the children's heights and the spacing between them.
    float PreferredHeight() const;
    // Padding plus the widest child.
    float PreferredWidth() const;
};
