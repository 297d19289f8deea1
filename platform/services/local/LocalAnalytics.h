#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/services/IAnalyticsProvider.h"
#include "platform/services/IAnalyticsService.h"
#include "platform/services/local/JsonLinesFile.h"

class ServiceScheduler;
class WorkerThread;

// The analytics provider on desktop: events become lines of <data-dir>/analytics.jsonl; the
// dependency check answers after a short delay from the provider's own thread.
class LocalAnalytics : public IAnalyticsProvider, public IAnalyticsService {
  public:
    LocalAnalytics(std::string path, std::function<std::string()> now,
                   std::shared_ptr<ServiceScheduler> scheduler,
                   std::shared_ptr<WorkerThread> worker);

    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) override;
    std::string DefaultInstance() override { return "[DEFAULT]"; }
    void LogEvent(const std::string& name,
                  const std::vector<AnalyticsParameter>& parameters = {}) override;

    // What the next checks report, and how long each takes.
    void SetDependencyStatus(DependencyStatus s) { *status_ = s; }
    double checkSeconds = 0.25;

  private:
    JsonLinesFile file_;
    std::function<std::string()> now_;
    std::shared_ptr<ServiceScheduler> scheduler_;
    std::shared_ptr<WorkerThread> worker_;
    std::shared_ptr<DependencyStatus> status_;
};
