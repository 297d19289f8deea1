#pragma once

#include <cstdint>
#include <string>

#include "platform/Object.h"
#include "platform/Ref.h"
#include "platform/Routine.h"

class GameObject;
class RectTransform;

// A behaviour attached to a game object. Hooks run in the frame loop on the main thread:
// Awake once when the object is first active (after its scene's builder has finished, so
// authored fields are set), OnEnable/OnDisable with the active state, Start before the
// component's first Update, OnDestroy once at the end of the frame it was destroyed in.
class Component : public Object {
  public:
    ~Component() override;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

    GameObject* gameObject() const { return gameObject_; }
    RectTransform* rectTransform() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool isActiveAndEnabled() const;

    // Runs the routine at once up to its first wait; the frame loop resumes it later. It ends
    // when this component is destroyed or its object deactivated (see the delay rule in
    // platform/Routine.h for when to use a routine and when a delayed call).
    RoutineHandle StartCoroutine(Routine routine);
    // The same as handle.Stop().
    void StopCoroutine(const RoutineHandle& handle);
    void StopAllCoroutines();

    template <class T>
    Ref<T> GetComponent() const;

    // Convenience for handing out a handle to oneself.
    template <class T>
    Ref<T> RefTo(T* self) const {
        return Ref<T>(self);
    }

    // The runtime class name without namespaces ("ScreenHome").
    std::string TypeName() const;

    // What the widget walks of every frame (drawing, touches) look for, set by those classes'
    // constructors, so that they find it without a dynamic_cast per component and frame.
    enum class Role : uint8_t {
        Other,
        Image,
        RawImage,
        Text,
        CanvasGroup,
        RectMask,
        LayoutGroup,
        SizeFitter
    };
    Role role() const { return role_; }

  protected:
    void SetRole(Role r) { role_ = r; }

  private:
    friend class GameObject;
    friend class Engine;
    GameObject* gameObject_ = nullptr;  // the owner; always outlives its components
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable
    bool startQueued_ = false;
    bool updates_ = false;  // its class declares Update: it is in the engine's update list
    Role role_ = Role::Other;
    uint64_t creationOrder_ = 0;
};
