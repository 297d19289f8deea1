#include "services/AppOpenAdManager.h"

#include "platform/GameObject.h"

void AppOpenAdManager::Awake() {
    instance = Ref<AppOpenAdManager>(this);
    GameObject::DontDestroyOnLoad(gameObject());
}

void AppOpenAdManager::OnDestroy() {
    if (instance.get() == this) instance.reset();
}

void AppOpenAdManager::ShowAdIfAvailable(std::function<void()> actionDone) {
    if (actionDone) actionDone();
}
