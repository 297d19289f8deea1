#pragma once

#include <functional>
#include <optional>
#include <string>

// What a successful review request hands to the launch step.
struct ReviewInfo {
    std::string token;
};

// The platform's in-app review: request a flow, then launch it. Answers come on the main
// thread; an empty error means success.
class IReviewService {
  public:
    virtual ~IReviewService() = default;
    virtual void RequestReviewFlow(
        std::function<void(std::optional<ReviewInfo>, std::string error)> done) = 0;
    virtual void LaunchReviewFlow(const ReviewInfo& info,
                                  std::function<void(std::string error)> done) = 0;
};
