/*
 * Forwards ad events to the analytics service from a single instance that survives scene changes,
 * and logs a failing service instead of letting it disturb the ad callbacks.
 */
#include "services/AnalyticsManager.h"

#include <exception>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/services/IAnalyticsService.h"

void AnalyticsManager::Awake() {
    if (!Register()) return;
    GameObject::DontDestroyOnLoad(gameObject());
}

void AnalyticsManager::LogAdsEvent(const std::string& eventName, const std::string& placement,
                                   const std::string& error) {
    try {
        // Without a service the event is dropped silently.
        if (analytics) analytics->LogEvent(eventName, {{"placement", placement}, {"error", error}});
    } catch (const std::exception& e) {
        Log::Error(std::string("Analytics event ") + eventName + " failed: " + e.what());
    } catch (...) {
        Log::Error("Analytics event " + eventName + " failed");
    }
}
