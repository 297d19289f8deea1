#include "platform/ui/LayoutRebuilder.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/VerticalLayoutGroup.h"

namespace {
template <class T>
T* Enabled(const GameObject* go) {
    T* c = go->GetComponent<T>();
    return c && c->enabled() ? c : nullptr;
}

void Rebuild(GameObject* go) {
    if (!go->activeSelf() || go->IsDestroyed()) return;
    for (size_t i = 0; i < go->children().size(); ++i) Rebuild(go->Child(i));
    // Own size first: a child group's height must be known before its parent stacks it, and
    // equal-share heights depend on this rect's height.
    if (auto* f = Enabled<ContentSizeFitter>(go)) f->SetLayout();
    if (auto* g = Enabled<VerticalLayoutGroup>(go)) g->SetLayout();
}
}  // namespace

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* root) {
    if (root && root->gameObject() && root->gameObject()->activeInHierarchy())
        Rebuild(root->gameObject());
}

void LayoutRebuilder::RebuildAll() {
    if (Engine* e = Engine::Current()) e->ForEachRoot([](GameObject* r) { Rebuild(r); });
}
