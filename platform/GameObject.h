#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Ref.h"

class Scene;
class RectTransform;

// A node of a scene: a name, an active flag, a parent, children and components. Every game
// object carries a RectTransform as its first component (layout and hit-testing use it).
class GameObject : public Object {
  public:
    ~GameObject() override;

    // Creates an object as the last child of `parent`, or as a root of the active scene (or of
    // the scene being built) when the parent is empty.
    static GameObject* Create(const std::string& name, GameObject* parent = nullptr);
    static void Destroy(GameObject* obj);
    static void Destroy(Component* component);
    static void DontDestroyOnLoad(GameObject* obj);

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }

    bool activeSelf() const { return activeSelf_; }
    // Whether this object and every ancestor are active: kept up to date by SetActive and
    // SetParent, so reading it costs nothing.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool on);

    GameObject* parent() const { return parent_; }
    void SetParent(GameObject* newParent);
    const std::vector<std::shared_ptr<GameObject>>& children() const { return children_; }
    GameObject* Child(size_t i) const { return children_.at(i).get(); }
    // The first descendant (depth first) with this name; a '/'-separated path walks down.
    GameObject* Find(const std::string& path) const;
    int SiblingIndex() const;

    Scene* scene() const { return scene_; }
    RectTransform* rectTransform() const { return rect_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_shared<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        // A class that declares Update (itself or through a base other than Component) has
        // per-frame work; the others never join the frame loop's update list.
        constexpr bool updates = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
        Attach(std::move(c), updates);
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyRequested_) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* g = this; g; g = g->parent_)
            if (auto* t = g->GetComponent<T>()) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& ch : children_)
            if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyRequested_) out.push_back(t);
        for (auto& ch : children_) ch->GetComponentsInChildren<T>(out, includeInactive);
    }
    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

    // '/'-joined names from the root, for messages.
    std::string Path() const;

  private:
    friend class Scene;
    friend class Engine;
    GameObject(std::string name);
    void Attach(std::shared_ptr<Component> c, bool updates);
    void SetSceneRecursive(Scene* s);
    void PropagateActive(bool wasActive);
    // Recomputes activeInHierarchy for this object and its subtree.
    void RefreshActiveInHierarchy();

    std::string name_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    GameObject* parent_ = nullptr;  // the owner of this object, or null for a root
    Scene* scene_ = nullptr;
    RectTransform* rect_ = nullptr;  // owned by components_
    std::vector<std::shared_ptr<GameObject>> children_;
    std::vector<std::shared_ptr<Component>> components_;
};

template <class T>
Ref<T> Component::GetComponent() const {
    return Ref<T>(gameObject_ ? gameObject_->GetComponent<T>() : nullptr);
}
