#pragma once

#include <string>
#include <typeinfo>

#include "framework/Singleton.h"
#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Object.h"
#include "platform/Ref.h"

// Base of the app-wide managers, on the single-instance rule of Singleton (later duplicates
// destroy themselves, with an error). Instance() is the managers' access point: the one in use,
// found in the loaded scenes or created as a stand-by on demand, and forgotten when its engine
// quits, so a later run searches again.
template <class T>
class MonoSingleton : public Singleton<T, SecondInstance::DestroysItself> {
    using Base = Singleton<T, SecondInstance::DestroysItself>;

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
        // A lookup may have found this one before its creation hook and already initiated it.
        const bool known = m_Instance.get() == static_cast<T*>(this);
        if (!this->Register() || known) return;
        HookQuit();
        static_cast<T*>(this)->Initiate();
    }

  protected:
    // The managers are reached through Instance(), not through the slot itself.
    using Base::instance;
    // The design's name for the slot.
    static inline Ref<T>& m_Instance = Base::instance;

    void OnSecondInstance() override {
        Log::Error("Another instance of " + BareTypeName(typeid(*this)) +
                   " is already exist! Destroying self...");
    }

  private:
    // The quit hook empties the slot; registered once per engine.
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
