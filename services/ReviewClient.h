#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/Component.h"
#include "platform/Routine.h"
#include "platform/services/IReviewService.h"

class IDevice;

// Runs the platform's in-app review flow; when the service fails at either step, the app's
// page in the store opens instead.
class ReviewClient : public Component {
  public:
    static constexpr const char* kStorePrefix = "market://details?id=";

    std::shared_ptr<IReviewService> reviewManager;
    std::shared_ptr<IDevice> device;

    void StartRequestReview();
    Routine RequestReview();

  private:
    // What a step of the service answered; shared with the service's callback.
    struct Answer {
        bool done = false;
        std::optional<ReviewInfo> info;
        std::string error;
    };
    void OpenStorePage();
    std::optional<ReviewInfo> playReviewInfo_;
};
