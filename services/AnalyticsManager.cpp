#include "services/AnalyticsManager.h"

#include <exception>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/services/IAnalyticsService.h"

void AnalyticsManager::Awake() {
    if (instance && instance.get() != this) {
        GameObject::Destroy(gameObject());
        return;
    }
    instance = Ref<AnalyticsManager>(this);
    registered_ = true;
    GameObject::DontDestroyOnLoad(gameObject());
}

void AnalyticsManager::OnDestroy() {
    if (registered_ && instance.get() == this) instance.reset();
}

void AnalyticsManager::LogAdsEvent(const std::string& eventName, const std::string& placement,
                                   const std::string& error) {
    try {
        if (analytics) analytics->LogEvent(eventName, {{"placement", placement}, {"error", error}});
    } catch (const std::exception& e) {
        Log::Error(std::string("Analytics event ") + eventName + " failed: " + e.what());
    } catch (...) {
        Log::Error("Analytics event " + eventName + " failed");
    }
}
