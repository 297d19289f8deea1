#pragma once

#include <memory>
#include <mutex>
#include <string>

enum class HttpResult { InProgress, Success, ConnectionError, ProtocolError, Aborted };

// What a GET may bring back. With `toFile` empty the body is kept in memory, up to
// `maxBytes`; with it set the body streams to a temporary file beside `toFile` and is put in
// place only when it has exactly `expectBytes` bytes (the cap as well) and, when given, the
// SHA-256 `expectSha256` (lower-case hex). A response over its cap fails at the cap.
struct HttpOptions {
    static constexpr long long kDocumentCap = 1024 * 1024;

    long long maxBytes = kDocumentCap;
    std::string toFile;
    long long expectBytes = -1;
    std::string expectSha256;

    static HttpOptions File(std::string path, long long bytes, std::string sha256) {
        HttpOptions o;
        o.toFile = std::move(path);
        o.expectBytes = bytes;
        o.maxBytes = bytes;
        o.expectSha256 = std::move(sha256);
        return o;
    }
};

// The polled state of one GET started by HttpClient. The client fills it in during its Poll;
// readers only look. Once done, nothing about it changes again.
class HttpRequest {
  public:
    explicit HttpRequest(std::string url)
        : url_(std::move(url)), cancel_(std::make_shared<Cancel>()) {}
    // A request let go mid-transfer is cancelled at once: its file is never put in place.
    ~HttpRequest();
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    bool IsDone() const { return result_ != HttpResult::InProgress; }
    HttpResult Result() const { return result_; }
    // Empty on success.
    std::string Error() const { return error_; }
    // The HTTP status of the last response, 0 when none arrived.
    long Status() const { return status_; }
    // 0..1; 0 while the length is unknown, exactly 1 on success.
    float DownloadProgress() const { return progress_; }
    // Empty unless the result is Success: an error page is never handed out as content. Always
    // empty for a body streamed to a file.
    const std::string& Body() const { return body_; }
    std::string Url() const { return url_; }
    // The body arrived but could not be written, or was not what was declared (size, SHA-256).
    bool FileRejected() const { return fileRejected_; }

    // Done at once with Aborted; the client drops the transfer (and its temporary file) soon.
    void Abort();

  private:
    friend class HttpClient;

    // Shared with the transfer thread, which checks it under the lock just before it puts a
    // file in place.
    struct Cancel {
        std::mutex mutex;
        bool cancelled = false;
        void Set() {
            std::lock_guard lock(mutex);
            cancelled = true;
        }
    };

    void SetProgress(float p);
    void Finish(HttpResult result, std::string error);

    std::string url_;
    HttpResult result_ = HttpResult::InProgress;
    std::string error_;
    long status_ = 0;
    float progress_ = 0.f;
    std::string body_;
    bool fileRejected_ = false;
    std::shared_ptr<Cancel> cancel_;
};
