#include "platform/ui/LayoutRebuilder.h"

#include <type_traits>
#include <typeinfo>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/VerticalLayoutGroup.h"

namespace {
// Every object is visited every frame and few have a layout component: a type comparison per
// component finds those few, where a dynamic_cast per component and type (string compares of
// type names along the class chain) was most of a frame's cost. Both classes are final, so
// their exact type is the only one that can match.
template <class T>
T* Enabled(const GameObject* go) {
    static_assert(std::is_final_v<T>);
    bool has = false;
    for (const auto& c : go->components()) {
        const Component& component = *c;
        has = has || typeid(component) == typeid(T);
    }
    if (!has) return nullptr;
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
