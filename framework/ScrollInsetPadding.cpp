/*
 * Recomputes a list's bottom padding every frame from the current bottom inset, and passes it to
 * the recycled list if set, otherwise to the layout group.
 */
#include "framework/ScrollInsetPadding.h"

#include <algorithm>

#include "framework/BottomInset.h"
#include "framework/RecycledList.h"
#include "platform/GameObject.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/VerticalLayoutGroup.h"

// With inset 150, viewport bottom 100, base 10 and margin 20, the result is 80; an inset of 50
// leaves 10.
float ScrollInsetPadding::PaddingFor(float inset, float viewportBottom, float basePadding,
                                     float margin) {
    if (inset <= 0) return basePadding;
    return basePadding + std::max(0.f, inset + margin - viewportBottom);
}

void ScrollInsetPadding::Apply() {
    if (RecycledList* rows = list.get()) {
        rows->SetPaddingBottom(
            PaddingFor(BottomInset::Height(), viewportBottom, basePadding, margin));
        return;
    }
    VerticalLayoutGroup* group = layout.get();
    if (!group) return;
    const float pad = PaddingFor(BottomInset::Height(), viewportBottom, basePadding, margin);
    // Skips the forced rebuild while nothing changed.
    if (pad == group->paddingBottom) return;
    group->paddingBottom = pad;
    LayoutRebuilder::ForceRebuildLayoutImmediate(group->rectTransform());
}
