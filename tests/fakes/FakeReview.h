/*
 * Parks the callbacks of the request and launch steps in separate lists, so a test can answer each
 * at a moment of its choosing; neither step completes by itself.
 */
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/IReviewService.h"

// A scriptable in-app review: both steps wait until a test answers them.
class FakeReview : public IReviewService {
  public:
    std::vector<std::function<void(std::optional<ReviewInfo>, std::string)>> requests;
    std::vector<std::function<void(std::string)>> launches;
    std::vector<std::string> launchedTokens;

    void RequestReviewFlow(
        std::function<void(std::optional<ReviewInfo>, std::string)> done) override {
        requests.push_back(std::move(done));
    }
    void LaunchReviewFlow(const ReviewInfo& info, std::function<void(std::string)> done) override {
        // Grows together with `launches`: the same index in both belongs to one launch.
        launchedTokens.push_back(info.token);
        launches.push_back(std::move(done));
    }
};
