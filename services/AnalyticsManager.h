#pragma once

#include <memory>
#include <string>

#include "platform/Component.h"
#include "platform/Ref.h"

class IAnalyticsService;

// Sends the app's ad events to the analytics service. Failures never reach the caller.
class AnalyticsManager : public Component {
  public:
    static inline Ref<AnalyticsManager> instance;

    std::shared_ptr<IAnalyticsService> analytics;

    void Awake() override;
    void OnDestroy() override;

    void LogAdsEvent(const std::string& eventName, const std::string& placement,
                     const std::string& error);

  private:
    bool registered_ = false;
};
