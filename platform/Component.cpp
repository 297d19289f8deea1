/*
 * Answers a component's questions about its owner and passes enable changes and coroutines to the
 * current Engine. Without an owner, the lookups give null or an empty name, and a coroutine is
 * refused.
 */
#include "platform/Component.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/ui/RectTransform.h"

Component::~Component() = default;

RectTransform* Component::rectTransform() const {
    return gameObject_ ? gameObject_->rectTransform() : nullptr;
}

const std::string& Component::name() const {
    // Static, so the reference returned without an owner stays valid after the call.
    static const std::string empty;
    return gameObject_ ? gameObject_->name() : empty;
}

std::string Component::TypeName() const {
    return BareTypeName(typeid(*this));
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && gameObject_ && gameObject_->activeInHierarchy();
}

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // Comes before the early return below, so the layout is marked dirty even when the object is
    // inactive or the component not yet awoken.
    if ((role_ == Role::LayoutGroup || role_ == Role::SizeFitter) && gameObject_ &&
        gameObject_->rectTransform())
        gameObject_->rectTransform()->MarkLayoutDirty();
    Engine* e = Engine::Current();
    // In these cases only the flag changes; the engine is not told.
    if (!e || !gameObject_ || !gameObject_->activeInHierarchy() || !awoken_) return;
    if (on)
        e->ActivateComponent(this);
    else
        e->DeactivateComponent(this);
}

RoutineHandle Component::StartCoroutine(Routine routine) {
    Engine* e = Engine::Current();
    if (!e || !gameObject_ || !gameObject_->activeInHierarchy()) {
        Log::Warning("Coroutine couldn't be started because the game object '" + name() +
                     "' is inactive!");
        // The routine is dropped without running, and the caller gets an empty handle.
        return {};
    }
    return RoutineHandle(e->routines().Start(this, std::move(routine)));
}

void Component::StopCoroutine(const RoutineHandle& handle) {
    handle.Stop();
}

void Component::StopAllCoroutines() {
    if (Engine* e = Engine::Current()) e->routines().StopAllOf(this);
}
