/*
 * Refits the layer when the capped inset changes.
 */
#include "framework/InsetFit.h"

#include <algorithm>

#include "framework/BottomInset.h"
#include "platform/ui/RectTransform.h"

void InsetFit::Awake() {
    if (RectTransform* rt = rectTransform()) {
        restPosition_ = rt->anchoredPosition();
        restScale_ = rt->localScale();
    }
}

void InsetFit::Apply() {
    const float inset = std::min(BottomInset::Height(), maxInset);
    // The initial -1 matches no real inset, so the first call gets through.
    if (inset == appliedInset_) return;
    appliedInset_ = inset;
    RectTransform* rt = rectTransform();
    if (!rt) return;
    // With no inset the margin is dropped too, so the content can return to rest.
    const float floor = inset > 0 ? inset + margin : 0;
    const float pivot = RectTransform::kScreenRect.height / 2 + restPosition_.y;
    const BottomInset::Placement p =
        BottomInset::Fit(contentBottom, contentTop, pivot, floor, ceiling);
    // Computed from the rest values, so repeated fits do not add up.
    rt->SetAnchoredPosition({restPosition_.x, restPosition_.y + p.lift});
    rt->SetLocalScale({restScale_.x * p.scale, restScale_.y * p.scale});
}
