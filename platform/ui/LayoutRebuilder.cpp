#include "platform/ui/LayoutRebuilder.h"

#include <algorithm>
#include <functional>

#include "platform/GameObject.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/VerticalLayoutGroup.h"

namespace {
void Lay(GameObject* go) {
    // Own size first: a child group's height must be known before its parent stacks it, and
    // equal-share heights depend on this rect's height.
    if (auto* f = static_cast<ContentSizeFitter*>(
            LayoutRebuilder::Find(go, static_cast<int>(Component::Role::SizeFitter)));
        f && f->enabled())
        f->SetLayout();
    if (auto* g = static_cast<VerticalLayoutGroup*>(
            LayoutRebuilder::Find(go, static_cast<int>(Component::Role::LayoutGroup)));
        g && g->enabled())
        g->SetLayout();
}

void Rebuild(GameObject* go) {
    if (!go->activeSelf() || go->IsDestroyed()) return;
    for (size_t i = 0; i < go->children().size(); ++i) Rebuild(go->Child(i));
    Lay(go);
}

int Depth(const GameObject* go) {
    int d = 0;
    for (const GameObject* g = go->parent(); g; g = g->parent()) ++d;
    return d;
}
}  // namespace

Component* LayoutRebuilder::Find(const GameObject* go, int role) {
    for (const auto& c : go->components())
        if (static_cast<int>(c->role()) == role && !c->IsDestroyRequested()) return c.get();
    return nullptr;
}

std::vector<Component*>& LayoutRebuilder::Registered() {
    static std::vector<Component*> layouts;
    return layouts;
}

void LayoutRebuilder::Register(Component* layout) {
    Registered().push_back(layout);
}

void LayoutRebuilder::Unregister(Component* layout) {
    std::erase(Registered(), layout);
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* root) {
    if (root && root->gameObject() && root->gameObject()->activeInHierarchy())
        Rebuild(root->gameObject());
}

void LayoutRebuilder::RebuildAll() {
    // The objects to lay out, deepest first: every pair that can affect each other is an
    // ancestor and a descendant, so this is the order a children-first walk would give them.
    struct Job {
        int depth;
        GameObject* go;
    };
    std::vector<Job> jobs;
    for (Component* c : Registered()) {
        GameObject* go = c->gameObject();
        if (!go || !c->enabled() || c->IsDestroyed() || go->IsDestroyed() ||
            !go->activeInHierarchy())
            continue;
        jobs.push_back({Depth(go), go});
    }
    if (jobs.empty()) return;
    // Pairs at one depth are unrelated; the object breaks ties only so that a fitter and a
    // group of one object come together and lay it out once.
    std::sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) {
        return a.depth != b.depth ? a.depth > b.depth : std::less<GameObject*>()(a.go, b.go);
    });
    for (size_t i = 0; i < jobs.size(); ++i)
        if (i == 0 || jobs[i].go != jobs[i - 1].go) Lay(jobs[i].go);
}
