#include "platform/ui/LayoutRebuilder.h"

#include <algorithm>
#include <functional>

#include "platform/GameObject.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/VerticalLayoutGroup.h"

void LayoutRebuilder::Lay(GameObject* go) {
    RectTransform* rt = go->rectTransform();
    // Cleared before it runs: whatever this layout changes that it reads itself marks it again.
    // Reading the rect keeps a clear flag paired with a valid rect, which the invalidation walk
    // relies on.
    rt->layoutDirty_ = false;
    rt->rect();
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

void LayoutRebuilder::Rebuild(GameObject* go) {
    if (!go->activeSelf() || go->IsDestroyed()) return;
    for (size_t i = 0; i < go->children().size(); ++i) Rebuild(go->Child(i));
    if (go->rectTransform()->hasLayout_) Lay(go);
}

namespace {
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
    // The objects whose layout was marked, deepest first: every pair that can affect each other
    // is an ancestor and a descendant, so this is the order a children-first walk would give
    // them. A layout that is not marked would write what is already there.
    struct Job {
        int depth;
        GameObject* go;
        bool operator<(const Job& o) const {
            // Pairs at one depth are unrelated; the object breaks ties only so that a fitter
            // and a group of one object come together and lay it out once.
            return depth != o.depth ? depth > o.depth : std::less<GameObject*>()(go, o.go);
        }
    };
    auto collect = [](std::vector<Job>& jobs, const Job* after) {
        jobs.clear();
        for (Component* c : Registered()) {
            GameObject* go = c->gameObject();
            if (!go || !go->rectTransform()->layoutDirty_ || !c->enabled() || c->IsDestroyed() ||
                go->IsDestroyed() || !go->activeInHierarchy())
                continue;
            Job j{Depth(go), go};
            if (!after || *after < j) jobs.push_back(j);
        }
        std::sort(jobs.begin(), jobs.end());
    };
    std::vector<Job> jobs;
    collect(jobs, nullptr);
    for (size_t i = 0; i < jobs.size(); ++i) {
        if (i > 0 && jobs[i].go == jobs[i - 1].go) continue;
        const uint64_t marks = RectTransform::layoutMarks_;
        Lay(jobs[i].go);
        // What this layout moved can mark a layout further up (a parent stacking a row that
        // changed height): that one still runs in this frame, as it would have in a full
        // walk. Marks on this object or below wait for the next frame.
        if (RectTransform::layoutMarks_ != marks) {
            const Job done = jobs[i];
            collect(jobs, &done);
            jobs.insert(jobs.begin(), done);
            i = 0;
        }
    }
}
