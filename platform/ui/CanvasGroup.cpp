/*
 * Answers questions about an object by walking from it up to its root and visiting the enabled
 * canvas groups on the way.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/GameObject.h"

namespace {
// Stops at the first group for which fn returns false. The role check is what makes the
// static_cast valid.
template <class Fn>
bool AllGroups(const GameObject* go, Fn fn) {
    for (const GameObject* g = go; g; g = g->parent())
        for (auto& c : g->components())
            if (c->role() == Component::Role::CanvasGroup && c->enabled() && !c->IsDestroyed())
                if (!fn(*static_cast<const CanvasGroup*>(c.get()))) return false;
    return true;
}
}  // namespace

float CanvasGroup::EffectiveAlpha(const GameObject* go) {
    float a = 1;
    AllGroups(go, [&](const CanvasGroup& cg) {
        a *= cg.alpha;
        // Keeps the walk going, so nested groups multiply: 0.5 inside 0.5 gives 0.25.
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
