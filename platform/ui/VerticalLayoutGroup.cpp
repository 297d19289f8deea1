/*
 * Measures and stacks a group's active children from the top down. The measuring methods and
 * SetLayout share one child filter, so hidden or destroyed children take neither height nor
 * spacing.
 */
#include "platform/ui/VerticalLayoutGroup.h"

#include <algorithm>
#include <vector>

#include "platform/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace {
std::vector<RectTransform*> ActiveChildren(const GameObject* go) {
    std::vector<RectTransform*> out;
    for (auto& ch : go->children())
        if (ch->activeSelf() && !ch->IsDestroyed() && ch->rectTransform())
            out.push_back(ch->rectTransform());
    return out;
}
}  // namespace

float VerticalLayoutGroup::PreferredHeight() const {
    auto kids = ActiveChildren(gameObject());
    float h = paddingTop + paddingBottom;
    const Rect own = rectTransform()->rect();
    for (RectTransform* k : kids) h += k->RectIn(own).height;
    if (kids.size() > 1) h += spacing * static_cast<float>(kids.size() - 1);
    return h;
}

float VerticalLayoutGroup::PreferredWidth() const {
    float w = 0;
    const Rect own = rectTransform()->rect();
    for (RectTransform* k : ActiveChildren(gameObject())) w = std::max(w, k->RectIn(own).width);
    return w + paddingLeft + paddingRight;
}

void VerticalLayoutGroup::SetLayout() {
    RectTransform* self = rectTransform();
    if (!self) return;
    auto kids = ActiveChildren(gameObject());
    Rect own = self->rect();
    float shared = 0;
    if (controlChildHeight && !kids.empty()) {
        // With height 360, paddings of 10, spacing 20 and three children, inner is 360 - 20 - 40 =
        // 300, so each gets 100.
        float inner =
            own.height - paddingTop - paddingBottom - spacing * static_cast<float>(kids.size() - 1);
        shared = std::max(0.f, inner / static_cast<float>(kids.size()));
    }
    float top = paddingTop;  // distance of the next child's top edge below this rect's top
    for (RectTransform* k : kids) {
        // Read before the anchors change below, because a stretched child's height depends on
        // them.
        float h = controlChildHeight ? shared : k->RectIn(own).height;
        Vector2 aMin = k->anchorMin(), aMax = k->anchorMax();
        Vector2 size = k->sizeDelta(), pos = k->anchoredPosition();
        const Vector2 pivot = k->pivot();
        if (controlChildWidth) {
            aMin.x = 0;
            aMax.x = 1;
            size.x = -(paddingLeft + paddingRight);
            // Offsets the pivot so the left edge lands on paddingLeft. With paddings 30 and 10 and
            // pivot 0.5, size.x is -40 and pos.x is 30 - 20 = 10.
            pos.x = paddingLeft - pivot.x * (paddingLeft + paddingRight);
        }
        // With both vertical anchors on the top edge, size.y is the plain height.
        aMin.y = aMax.y = 1;
        size.y = h;
        // A child with top 130, height 100 and pivot 0.5 gets -130 - 50 = -180.
        pos.y = -top - (1 - pivot.y) * h;
        k->SetAnchors(aMin, aMax);
        k->SetSizeDelta(size);
        k->SetAnchoredPosition(pos);
        top += h + spacing;
    }
}
