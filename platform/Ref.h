#pragma once

#include <memory>
#include <type_traits>

#include "platform/Object.h"

// A non-owning handle to a scene object. It reads as empty once the object has been
// destroyed (or its owner released it), so a stale handle can never be used by mistake.
// The raw pointer it hands out is valid until the end of the current frame at least,
// because destruction is deferred to the end of the frame.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const std::shared_ptr<T>& p) : p_(p) {}
    // From a raw pointer to a live object (e.g. `this` inside a component).
    explicit Ref(T* raw) {
        if (raw) p_ = std::static_pointer_cast<T>(static_cast<Object*>(raw)->shared_from_this());
    }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : p_(other.weak()) {}

    T* get() const {
        if (p_.expired()) return nullptr;
        // A live control block without a destroyed mark is the only "present" state.
        T* raw = p_.lock().get();
        return (raw && !static_cast<const Object*>(raw)->IsDestroyed()) ? raw : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* o) const { return get() == o; }
    void reset() { p_.reset(); }

    const std::weak_ptr<T>& weak() const { return p_; }

  private:
    std::weak_ptr<T> p_;
};

template <class T, class U>
Ref<T> RefCast(const Ref<U>& r) {
    return Ref<T>(std::dynamic_pointer_cast<T>(r.weak().lock()));
}

template <class T>
Ref<T> MakeRef(T* raw) {
    return Ref<T>(raw);
}
