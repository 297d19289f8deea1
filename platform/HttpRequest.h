#pragma once

#include <string>

enum class HttpResult { InProgress, Success, ConnectionError, ProtocolError, Aborted };

// The polled state of one GET started by HttpClient. The client fills it in during its Poll;
// readers only look. Once done, nothing about it changes again.
class HttpRequest {
  public:
    explicit HttpRequest(std::string url) : url_(std::move(url)) {}

    bool IsDone() const { return result_ != HttpResult::InProgress; }
    HttpResult Result() const { return result_; }
    // Empty on success.
    std::string Error() const { return error_; }
    // The HTTP status of the last response, 0 when none arrived.
    long Status() const { return status_; }
    // 0..1; 0 while the length is unknown, exactly 1 on success.
    float DownloadProgress() const { return progress_; }
    // Empty unless the result is Success: an error page is never handed out as content.
    const std::string& Body() const { return body_; }
    std::string Url() const { return url_; }

    // Done at once with Aborted; the client drops the transfer at its next poll.
    void Abort();

  private:
    friend class HttpClient;

    void SetProgress(float p);
    void Finish(HttpResult result, std::string error);

    std::string url_;
    HttpResult result_ = HttpResult::InProgress;
    std::string error_;
    long status_ = 0;
    float progress_ = 0.f;
    std::string body_;
};
