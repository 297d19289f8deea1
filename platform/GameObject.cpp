/*
 * Keeps the tree of game objects: who owns whom, which scene each belongs to and whether it is
 * effectively active. A parent's child list, or the scene's root list, holds the owning pointer,
 * while parent and scene links are plain pointers back. Changes to the active flag or the parent
 * first refresh the cached state of the whole subtree and then run the component hooks through the
 * engine, so hooks see the finished state. Destruction and persistence are passed on to the
 * current engine.
 */
#include "platform/GameObject.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/ui/RectTransform.h"

GameObject::GameObject(std::string name) : name_(std::move(name)) {}
GameObject::~GameObject() = default;

GameObject* GameObject::Create(const std::string& name, GameObject* parent) {
    std::shared_ptr<GameObject> go(new GameObject(name));
    GameObject* raw = go.get();
    if (parent) {
        raw->parent_ = parent;
        // Scene and active state are set before the first component is added, because Attach tells
        // the engine about it at once.
        raw->scene_ = parent->scene_;
        raw->activeInHierarchy_ = parent->activeInHierarchy_;
        parent->children_.push_back(std::move(go));
        if (parent->rect_) parent->rect_->MarkLayoutDirty();
    } else {
        Engine* e = Engine::Current();
        Scene* s = e ? e->SceneForNewRoot() : nullptr;
        raw->scene_ = s;
        if (s) s->roots_.push_back(std::move(go));
    }
    // For a root without a scene, the local pointer is still the only owner, so returning frees
    // the object.
    if (!raw->scene_) {
        Log::Error("GameObject::Create: no scene to hold '" + name + "'");
        return nullptr;
    }
    raw->rect_ = raw->AddComponent<RectTransform>();
    return raw;
}

// The back pointer and the update flag must be set before the engine is told of the component.
// Layout groups and size fitters also mark the rectangle as having a layout; while the
// RectTransform itself is being attached, rect_ is still null.
void GameObject::Attach(std::shared_ptr<Component> c, bool updates) {
    c->gameObject_ = this;
    c->updates_ = updates;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    if (raw->role() == Component::Role::LayoutGroup || raw->role() == Component::Role::SizeFitter)
        if (rect_) {
            rect_->hasLayout_ = true;
            rect_->MarkLayoutDirty();
        }
    if (Engine* e = Engine::Current()) e->OnComponentAttached(raw);
}

// Parents are handled before their children, so each child reads a parent value that is already
// new. The starting object is never skipped, as its own flag or parent has just changed.
void GameObject::RefreshActiveInHierarchy() {
    std::vector<GameObject*> stack{this};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        const bool now = g->activeSelf_ && (!g->parent_ || g->parent_->activeInHierarchy_);
        // A subtree whose root keeps its state keeps it throughout.
        if (g != this && now == g->activeInHierarchy_) continue;
        g->activeInHierarchy_ = now;
        for (auto& ch : g->children_) stack.push_back(ch.get());
    }
}

void GameObject::SetActive(bool on) {
    if (activeSelf_ == on) return;
    // The old state is taken before the flag changes; PropagateActive compares it with the new
    // one.
    bool was = activeInHierarchy();
    activeSelf_ = on;
    // A group stacks only its active children.
    if (parent_ && parent_->rect_) parent_->rect_->MarkLayoutDirty();
    RefreshActiveInHierarchy();
    PropagateActive(was);
}

// Runs OnEnable/OnDisable (and a first Awake) for every component whose effective active
// state changed, parents before children.
void GameObject::PropagateActive(bool wasActive) {
    // Switching an object on under an inactive parent changes nothing in effect, so no hook runs.
    bool now = activeInHierarchy();
    if (now == wasActive) return;
    Engine* e = Engine::Current();
    if (!e) return;
    std::vector<GameObject*> stack{this};
    // The full order is collected before the first hook runs, so hooks that rearrange the tree do
    // not disturb the walk.
    std::vector<GameObject*> order;
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        if (g != this && !g->activeSelf_) continue;  // its subtree stays inactive either way
        order.push_back(g);
        // Pushed in reverse, so that the stack hands the children out in sibling order.
        for (auto it = g->children_.rbegin(); it != g->children_.rend(); ++it)
            stack.push_back(it->get());
    }
    for (GameObject* g : order) {
        // Copy: hooks may add components.
        std::vector<Component*> comps;
        for (auto& c : g->components_) comps.push_back(c.get());
        for (Component* c : comps) {
            // An earlier hook in this round may have destroyed the component.
            if (c->destroyed_) continue;
            if (now)
                e->ActivateComponent(c);
            else
                e->DeactivateComponent(c);
        }
    }
}

void GameObject::SetParent(GameObject* newParent) {
    if (newParent == parent_) return;
    // The climb starts at the new parent itself, so making an object its own child is refused as
    // well.
    for (GameObject* p = newParent; p; p = p->parent_)
        if (p == this) {
            Log::Error("SetParent: '" + name_ + "' cannot become a child of its own descendant");
            return;
        }
    bool was = activeInHierarchy();
    GameObject* oldParent = parent_;
    std::shared_ptr<GameObject> self;
    auto& from = parent_ ? parent_->children_ : scene_->roots_;
    auto it = std::find_if(from.begin(), from.end(), [&](auto& p) { return p.get() == this; });
    if (it == from.end()) return;
    // Between the erase and the push into the new list, this copy is the only thing that keeps the
    // object alive.
    self = *it;
    from.erase(it);
    parent_ = newParent;
    if (newParent) {
        newParent->children_.push_back(self);
        SetSceneRecursive(newParent->scene_);
    } else {
        // An object that becomes a root stays in the scene it was in.
        scene_->roots_.push_back(self);
    }
    if (rect_) rect_->ParentChanged(oldParent);
    RefreshActiveInHierarchy();
    PropagateActive(was);
}

void GameObject::SetSceneRecursive(Scene* s) {
    scene_ = s;
    for (auto& c : children_) c->SetSceneRecursive(s);
}

int GameObject::SiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : scene_->roots_;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return -1;
}

// Each part of the path may match at any depth, not just among direct children: "a/c" also finds c
// below a/b. When the rest of the path is not found under one match, the search goes on to the
// next object of that name. An object waiting to be destroyed is not matched, but its children are
// still searched.
GameObject* GameObject::Find(const std::string& path) const {
    size_t slash = path.find('/');
    std::string head = path.substr(0, slash);
    // Breadth-first by depth would surprise authors less than depth-first for repeated names,
    // but callers use unique names; depth-first keeps hierarchy order.
    std::vector<const GameObject*> stack;
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) stack.push_back(it->get());
    while (!stack.empty()) {
        const GameObject* g = stack.back();
        stack.pop_back();
        if (g->name_ == head && !g->destroyRequested_) {
            if (slash == std::string::npos) return const_cast<GameObject*>(g);
            if (GameObject* r = g->Find(path.substr(slash + 1))) return r;
        }
        for (auto it = g->children_.rbegin(); it != g->children_.rend(); ++it)
            stack.push_back(it->get());
    }
    return nullptr;
}

std::string GameObject::Path() const {
    std::string p = name_;
    for (const GameObject* g = parent_; g; g = g->parent_) p = g->name_ + "/" + p;
    return p;
}

void GameObject::Destroy(GameObject* obj) {
    if (obj)
        if (Engine* e = Engine::Current()) e->RequestDestroy(obj);
}

void GameObject::Destroy(Component* component) {
    if (component)
        if (Engine* e = Engine::Current()) e->RequestDestroy(component);
}

// Only roots can move, so the call climbs up and takes the whole tree along.
void GameObject::DontDestroyOnLoad(GameObject* obj) {
    if (!obj) return;
    while (obj->parent_) obj = obj->parent_;
    if (Engine* e = Engine::Current()) e->MoveToPersistent(obj);
}
