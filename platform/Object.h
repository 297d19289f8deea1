#pragma once

#include <cstdint>
#include <memory>
#include <string>

// Base of everything that lives in a scene (game objects and components). Objects are owned
// by their parent (a scene owns its roots, an object owns its children and components);
// everyone else holds a Ref<T>, which reads empty once the object is destroyed.
class Object : public std::enable_shared_from_this<Object> {
  public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint64_t InstanceId() const { return id_; }
    // True once destruction has actually happened (end of frame), not when it is requested.
    bool IsDestroyed() const { return destroyed_; }
    // True from the moment destruction was asked for.
    bool IsDestroyRequested() const { return destroyRequested_ || destroyed_; }

  protected:
    friend class Engine;
    friend class GameObject;
    bool destroyed_ = false;
    bool destroyRequested_ = false;

  private:
    uint64_t id_;
};

// The bare class name of an object's runtime type, without namespaces: "ScreenHome".
std::string BareTypeName(const std::type_info& type);
