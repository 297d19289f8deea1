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
        float inner =
            own.height - paddingTop - paddingBottom - spacing * static_cast<float>(kids.size() - 1);
        shared = std::max(0.f, inner / static_cast<float>(kids.size()));
    }
    float top = paddingTop;  // distance of the next child's top edge below this rect's top
    for (RectTransform* k : kids) {
        float h = controlChildHeight ? shared : k->RectIn(own).height;
        if (controlChildWidth) {
            k->anchorMin.x = 0;
            k->anchorMax.x = 1;
            k->sizeDelta.x = -(paddingLeft + paddingRight);
            k->anchoredPosition.x = paddingLeft - k->pivot.x * (paddingLeft + paddingRight);
        }
        k->anchorMin.y = k->anchorMax.y = 1;
        k->sizeDelta.y = h;
        k->anchoredPosition.y = -top - (1 - k->pivot.y) * h;
        top += h + spacing;
    }
}
