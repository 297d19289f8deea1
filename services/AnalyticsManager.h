#pragma once

#include <memory>
#include <string>

#include "framework/Singleton.h"
#include "platform/Component.h"
#include "platform/Ref.h"

class IAnalyticsService;

// Sends the app's ad events to the analytics service. Failures never reach the caller.
class AnalyticsManager : public Singleton<AnalyticsManager> {
  public:
    std::shared_ptr<IAnalyticsService> analytics;

    void Awake() override;

    void LogAdsEvent(const std::string& eventName, const std::string& placement,
                     const std::string& error);
};
