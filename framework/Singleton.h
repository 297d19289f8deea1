#pragma once

#include <type_traits>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"

// What becomes of a second object of a single-instance class while the first is alive.
enum class SecondInstance {
    DestroysItself,  // its game object is destroyed at the end of the frame; the first stays
    IsRefused,       // it lives on, unregistered; the first stays
    Replaces,        // it takes the slot; the first lives on, unregistered
};

// The one single-instance mechanism of the app. The rule:
// - one instance per run: the class's static slot `instance` names it;
// - registered when created: the creation hook (Awake) calls Register() first and, when it
//   answers false, does nothing more;
// - empty after destruction: the slot is a Ref, which reads empty once its object is gone, and
//   OnDestroy clears it at once (overrides call Singleton::OnDestroy last);
// - a second object while the first lives is handled by the class's `Rule`, above.
// The framework managers are reached through MonoSingleton's Instance() lookup, a thin spelling
// over this slot that also finds or creates one; the services' controllers, the global state
// and the lesson and drawing objects read `instance` directly.
// `Base` is the component class it extends: Component, or a contract that another feature
// sees the instance through.
template <class T, SecondInstance Rule = SecondInstance::DestroysItself, class Base = Component>
class Singleton : public Base {
    static_assert(std::is_base_of_v<Component, Base>);

  public:
    static inline Ref<T> instance;

    void Awake() override { Register(); }
    void OnDestroy() override {
        if (instance.get() == static_cast<T*>(this)) instance.reset();
    }

  protected:
    // Takes the slot by the rule; true when this object is the instance afterwards.
    bool Register() {
        T* self = static_cast<T*>(this);
        T* live = instance.get();
        if (live == self) return true;
        if (!live || Rule == SecondInstance::Replaces) {
            instance = Ref<T>(self);
            return true;
        }
        if constexpr (Rule == SecondInstance::DestroysItself) {
            OnSecondInstance();
            GameObject::Destroy(this->gameObject());
        }
        return false;
    }
    // Runs on a second object just before the rule destroys it.
    virtual void OnSecondInstance() {}
};
