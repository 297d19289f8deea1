#include "platform/HttpClient.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <cstring>
#include <mutex>

#include "platform/Log.h"

namespace {

constexpr long kConnectTimeoutSeconds = 15;
constexpr long kMaxRedirects = 5;
// Larger socket reads than libcurl's 16 KB: big clips arrive at close to the line's speed.
constexpr long kReadBufferBytes = 1024 * 1024;
// A body announced up to this size gets its buffer at once, so it never holds two copies while
// growing; a larger claim grows as it arrives.
constexpr curl_off_t kMaxReserve = 512ll * 1024 * 1024;

void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Never cleaned up: other statics may still own handles at exit.
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            Log::Error("http: curl_global_init failed");
    });
}

CURLM* Multi(void* m) {
    return static_cast<CURLM*>(m);
}

}  // namespace

struct HttpClient::Transfer {
    CURL* easy = nullptr;
    std::weak_ptr<HttpRequest> request;
    std::string body;
    char errbuf[CURL_ERROR_SIZE] = {};

    static size_t Write(char* data, size_t size, size_t count, void* self) {
        auto* t = static_cast<Transfer*>(self);
        if (t->body.empty()) {
            curl_off_t length = -1;
            curl_easy_getinfo(t->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
            if (length > 0 && length <= kMaxReserve) t->body.reserve(static_cast<size_t>(length));
        }
        t->body.append(data, size * count);
        return size * count;
    }
};

HttpClient::HttpClient() {
    GlobalInit();
    multi_ = curl_multi_init();
    if (!multi_) Log::Error("http: curl_multi_init failed");
}

HttpClient::~HttpClient() {
    while (!transfers_.empty()) {
        if (auto req = transfers_.back()->request.lock())
            req->Finish(HttpResult::Aborted, "aborted: http client shut down");
        Remove(transfers_.size() - 1);
    }
    if (multi_) curl_multi_cleanup(Multi(multi_));
}

void HttpClient::SetStallTimeout(long seconds) {
    stallTimeout_ = seconds > 0 ? seconds : 1;
}

std::shared_ptr<HttpRequest> HttpClient::Get(const std::string& url) {
    auto req = std::make_shared<HttpRequest>(url);
    if (offline_) {
        req->Finish(HttpResult::ConnectionError, "network unreachable");
        return req;
    }
    CURL* easy = multi_ ? curl_easy_init() : nullptr;
    if (!easy) {
        req->Finish(HttpResult::ConnectionError, "could not start a transfer for " + url);
        return req;
    }
    auto t = std::make_unique<Transfer>();
    t->easy = easy;
    t->request = req;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, t.get());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::Write);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->errbuf);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, kReadBufferBytes);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, stallTimeout_);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "glyphie/1");
    if (curl_multi_add_handle(Multi(multi_), easy) != CURLM_OK) {
        curl_easy_cleanup(easy);
        req->Finish(HttpResult::ConnectionError, "could not start a transfer for " + url);
        return req;
    }
    transfers_.push_back(std::move(t));
    return req;
}

void HttpClient::Remove(size_t index) {
    CURL* easy = transfers_[index]->easy;
    curl_multi_remove_handle(Multi(multi_), easy);
    curl_easy_cleanup(easy);
    transfers_.erase(transfers_.begin() + static_cast<std::ptrdiff_t>(index));
}

// Transfers whose request was aborted or let go are cut off before curl does more work.
void HttpClient::DropAbandoned() {
    for (size_t i = transfers_.size(); i-- > 0;) {
        auto req = transfers_[i]->request.lock();
        if (!req || req->IsDone()) Remove(i);
    }
}

void HttpClient::Poll() {
    if (!multi_) return;
    DropAbandoned();
    if (transfers_.empty()) return;
    int running = 0;
    curl_multi_perform(Multi(multi_), &running);
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(Multi(multi_), &queued)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Transfer* t = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
        if (t) Complete(*t, msg->data.result);
    }
    DropAbandoned();
    for (auto& t : transfers_) UpdateProgress(*t);
}

bool HttpClient::HasTransfersInFlight() const {
    for (const auto& t : transfers_) {
        auto req = t->request.lock();
        if (req && !req->IsDone()) return true;
    }
    return false;
}

void HttpClient::UpdateProgress(Transfer& t) {
    auto req = t.request.lock();
    if (!req) return;
    curl_off_t length = -1;
    curl_easy_getinfo(t.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    if (length > 0)
        req->SetProgress(
            static_cast<float>(static_cast<double>(t.body.size()) / static_cast<double>(length)));
}

void HttpClient::Complete(Transfer& t, int curlCode) {
    auto req = t.request.lock();
    if (!req || req->IsDone()) return;
    const auto code = static_cast<CURLcode>(curlCode);
    const std::string& url = req->url_;
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    req->status_ = status;
    curl_off_t length = -1;
    curl_easy_getinfo(t.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    const std::string detail = t.errbuf[0] ? t.errbuf : curl_easy_strerror(code);

    if (code == CURLE_PARTIAL_FILE ||
        (code == CURLE_OK && length >= 0 && t.body.size() != static_cast<size_t>(length))) {
        req->Finish(HttpResult::ConnectionError,
                    fmt::format("connection closed early: received {} of {} bytes from {}",
                                t.body.size(), length, url));
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
        req->Finish(HttpResult::ConnectionError,
                    fmt::format("transfer stalled or timed out: {} ({})", detail, url));
    } else if (code == CURLE_PEER_FAILED_VERIFICATION || code == CURLE_SSL_CACERT_BADFILE) {
        req->Finish(HttpResult::ConnectionError,
                    fmt::format("certificate verification failed: {} ({})", detail, url));
    } else if (code == CURLE_TOO_MANY_REDIRECTS) {
        req->Finish(HttpResult::ProtocolError,
                    fmt::format("too many redirects (more than {}) from {}", kMaxRedirects, url));
    } else if (code != CURLE_OK) {
        req->Finish(HttpResult::ConnectionError, fmt::format("{} ({})", detail, url));
    } else if (status < 200 || status >= 300) {
        // An error page, or a redirect that could not be followed: never content.
        req->Finish(HttpResult::ProtocolError, fmt::format("HTTP {} from {}", status, url));
    } else {
        req->body_ = std::move(t.body);
        req->Finish(HttpResult::Success, "");
    }
}
