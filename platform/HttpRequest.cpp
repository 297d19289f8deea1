/*
 * Moves a request to its one final result: the first ending stays, and later calls change nothing.
 */
#include "platform/HttpRequest.h"

#include <algorithm>

HttpRequest::~HttpRequest() {
    if (!IsDone()) cancel_->Set();
}

void HttpRequest::Abort() {
    if (IsDone()) return;
    cancel_->Set();
    body_.clear();
    Finish(HttpResult::Aborted, "aborted: " + url_);
}

void HttpRequest::SetProgress(float p) {
    if (IsDone()) return;
    progress_ = std::clamp(p, 0.f, 1.f);
}

void HttpRequest::Finish(HttpResult result, std::string error) {
    if (IsDone()) return;
    result_ = result;
    error_ = std::move(error);
    // A failed or aborted request keeps the progress it had reached, such as 0.4.
    if (result == HttpResult::Success) progress_ = 1.f;
}
