#pragma once

#include <string>
#include <typeinfo>

#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Object.h"
#include "platform/Ref.h"

// Base of the app-wide managers: one instance of T is in use, found in the loaded scenes or
// created as a stand-by on demand; later duplicates destroy themselves.
template <class T>
class MonoSingleton : public Component {
  public:
    // The manager in use (nullptr only when none can be had, e.g. after the engine quit).
    static T* Instance() {
        if (T* live = m_Instance.get()) return live;
        Engine* engine = Engine::Current();
        if (!engine || engine->HasQuit()) return nullptr;  // nowhere to search or create
        m_Instance = Ref<T>(engine->FindObjectOfType<T>());
        if (!m_Instance) {
            const std::string name = BareTypeName(typeid(T));
            Log::Warning("No instance of " + name + ", a temporary one is created.");
            GameObject* go = GameObject::Create("Temp Instance of " + name);
            T* created = go ? go->AddComponent<T>() : nullptr;
            if (created && !created->IsDestroyRequested()) m_Instance = Ref<T>(created);
            if (!m_Instance) {
                Log::Error("Problem during the creation of " + name);
                return nullptr;
            }
        }
        HookQuit();
        T* found = m_Instance.get();
        found->Initiate();
        return found;
    }

    virtual void Initiate() {}

    // The creation hook. Subclasses that override Awake call this first.
    void Awake() override {
        T* self = static_cast<T*>(this);
        if (!m_Instance) {
            m_Instance = Ref<T>(self);
            HookQuit();
            self->Initiate();
        } else if (m_Instance.get() != self) {
            Log::Error("Another instance of " + BareTypeName(typeid(*this)) +
                       " is already exist! Destroying self...");
            GameObject::Destroy(gameObject());
        }
        // else: a lookup found this one before its creation hook and already initiated it.
    }

  protected:
    static inline Ref<T> m_Instance;

  private:
    // The quit hook empties m_Instance; registered once per engine.
    static void HookQuit() {
        Engine* engine = Engine::Current();
        if (!engine || hookedEngine_ == engine) return;
        hookedEngine_ = engine;
        engine->AddQuitListener([] {
            m_Instance.reset();
            hookedEngine_ = nullptr;
        });
    }
    static inline Engine* hookedEngine_ = nullptr;
};
