/*
 * Asks the review service for a review and then launches it, as one coroutine with two waits. Each
 * service callback fills an Answer, and the coroutine resumes once done is set. A missing service,
 * an error or an absent review info leads to OpenStorePage, which needs device to open the page
 * and otherwise only logs an error.
 */
#include "services/ReviewClient.h"

#include <string>

#include "platform/Log.h"
#include "platform/services/IDevice.h"

void ReviewClient::StartRequestReview() {
    StartCoroutine(RequestReview());
}

void ReviewClient::OpenStorePage() {
    if (device)
        device->OpenUrl(kStorePrefix + device->PackageId());
    else
        Log::Error("Review: no device to open the store page with");
}

Routine ReviewClient::RequestReview() {
    if (!reviewManager) {
        OpenStorePage();
        co_return;
    }
    // Each routine has its own answers (two five-star taps run two). The waits capture plain
    // pointers: the frame's shared_ptr keeps the answer alive, and a capture with a
    // destructor in a co_await operand is not safe with g++ 12.
    auto request = std::make_shared<Answer>();
    Answer* req = request.get();
    // The callback holds a weak pointer, so an answer that arrives after the coroutine's frame is
    // destroyed is dropped. done is set last, when the other fields are ready to read.
    reviewManager->RequestReviewFlow(
        [keep = std::weak_ptr<Answer>(request)](std::optional<ReviewInfo> info, std::string e) {
            if (auto a = keep.lock()) {
                a->info = std::move(info);
                a->error = std::move(e);
                a->done = true;
            }
        });
    co_await Until([req] { return req->done; });
    // An empty error is not enough: the launch dereferences the info, so it must be present too.
    if (!req->error.empty() || !req->info) {
        Log::Warning("Review request failed: " +
                     (req->error.empty() ? std::string("no review info") : req->error));
        OpenStorePage();
        co_return;
    }
    playReviewInfo_ = req->info;
    auto launch = std::make_shared<Answer>();
    Answer* lau = launch.get();
    reviewManager->LaunchReviewFlow(*playReviewInfo_,
                                    [keep = std::weak_ptr<Answer>(launch)](std::string e) {
                                        if (auto a = keep.lock()) {
                                            a->error = std::move(e);
                                            a->done = true;
                                        }
                                    });
    co_await Until([lau] { return lau->done; });
    playReviewInfo_.reset();
    if (!lau->error.empty()) {
        Log::Warning("Review launch failed: " + lau->error);
        OpenStorePage();
        co_return;
    }
    co_await NextFrame();
}
