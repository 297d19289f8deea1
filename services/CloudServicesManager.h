#pragma once

#include <memory>

#include "framework/Singleton.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/services/IAnalyticsProvider.h"

// Waits until the analytics provider's client library reports that its dependencies are
// usable, checking once a second up to 60 times, then starts remote configuration.
class CloudServicesManager : public Singleton<CloudServicesManager> {
  public:
    std::shared_ptr<IAnalyticsProvider> provider;

    DependencyStatus dependencyStatus = DependencyStatus::UnavailableOther;
    bool isInitialized = false;
    float callRate = 1.0f;
    float maxTime = 60.0f;
    float time = 0;

    void Awake() override;

    void HandleDependencyStatus(DependencyStatus status);

  private:
    Routine CheckDependencies();
};
