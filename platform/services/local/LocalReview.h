#pragma once

#include <memory>
#include <string>

#include "platform/services/IReviewService.h"

class ServiceScheduler;

// The in-app review on desktop: both steps answer after a short delay and log what a phone
// would show. Either step can be made to fail.
class LocalReview : public IReviewService, public std::enable_shared_from_this<LocalReview> {
  public:
    enum class Outcome { Ok, RequestFails, LaunchFails };

    LocalReview(std::shared_ptr<ServiceScheduler> scheduler, std::string packageId);
    void RequestReviewFlow(
        std::function<void(std::optional<ReviewInfo>, std::string error)> done) override;
    void LaunchReviewFlow(const ReviewInfo& info,
                          std::function<void(std::string error)> done) override;

    Outcome outcome = Outcome::Ok;
    double stepSeconds = 0.3;

  private:
    std::shared_ptr<ServiceScheduler> scheduler_;
    std::string packageId_;
    int requests_ = 0;
};
