/*
 * Plays the two steps of a review, request and launch, each answering through the scheduler after
 * `stepSeconds`. The request hands out a numbered token, and the launch puts that token in its log
 * line.
 */
#include "platform/services/local/LocalReview.h"

#include "platform/Log.h"
#include "platform/services/local/ServiceScheduler.h"

LocalReview::LocalReview(std::shared_ptr<ServiceScheduler> scheduler, std::string packageId)
    : scheduler_(std::move(scheduler)), packageId_(std::move(packageId)) {}

void LocalReview::RequestReviewFlow(
    std::function<void(std::optional<ReviewInfo>, std::string error)> done) {
    // The outcome is read at the call, so changing it during the wait affects later calls only.
    // The callback captures copies and not this object, so it can still run after the object is
    // gone.
    const bool fails = outcome == Outcome::RequestFails;
    // Failing requests count too: if the first fails, the next one gets "review-2".
    const std::string token = "review-" + std::to_string(++requests_);
    scheduler_->After(stepSeconds, [done = std::move(done), fails, token] {
        if (!done) return;
        if (fails)
            done(std::nullopt, "Review: the review service is not available");
        else
            done(ReviewInfo{token}, "");
    });
}

void LocalReview::LaunchReviewFlow(const ReviewInfo& info,
                                   std::function<void(std::string error)> done) {
    const bool fails = outcome == Outcome::LaunchFails;
    const std::string app = packageId_;
    const std::string token = info.token;
    scheduler_->After(stepSeconds, [done = std::move(done), fails, app, token] {
        if (!fails)
            Log::Info("Review: the in-app review dialog of " + app + " would show (" + token + ")");
        // The callback is optional, and the log line above is written without one as well.
        if (done) done(fails ? "Review: the review dialog could not be shown" : "");
    });
}
