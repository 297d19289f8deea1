#include "platform/ui/CanvasGroup.h"

#include "platform/GameObject.h"

namespace {
template <class Fn>
bool AllGroups(const GameObject* go, Fn fn) {
    for (const GameObject* g = go; g; g = g->parent())
        for (auto& c : g->components())
            if (auto* cg = dynamic_cast<CanvasGroup*>(c.get());
                cg && cg->enabled() && !cg->IsDestroyed())
                if (!fn(*cg)) return false;
    return true;
}
}  // namespace

float CanvasGroup::EffectiveAlpha(const GameObject* go) {
    float a = 1;
    AllGroups(go, [&](const CanvasGroup& cg) {
        a *= cg.alpha;
        return true;
    });
    return a;
}

bool CanvasGroup::AllowsInteraction(const GameObject* go) {
    return AllGroups(go, [](const CanvasGroup& cg) { return cg.interactable; });
}

bool CanvasGroup::AllowsRaycasts(const GameObject* go) {
    return AllGroups(go, [](const CanvasGroup& cg) { return cg.blocksRaycasts; });
}
