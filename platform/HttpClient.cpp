/*
 * Runs HTTP GET requests on one background thread that drives a libcurl multi handle, while the
 * main thread hands out requests and collects results. Get queues a Transfer under the mutex and
 * wakes the thread; Run starts it, feeds it through Transfer::Write and lets Complete decide the
 * outcome. Setting `done` passes the outcome back, and Poll copies it into the caller's request,
 * so requests advance only while Poll is called. Cancelling goes the other way, through a small
 * locked flag that both sides share.
 */
#include "platform/HttpClient.h"

#include <fmt/format.h>

#include <atomic>
#include <cstring>

#include "platform/CurlLibrary.h"
#include "platform/DownloadFile.h"
#include "platform/Log.h"

namespace {

// Covers the connection phase only; a transfer that goes quiet later is caught by the stall
// timeout.
constexpr long kConnectTimeoutSeconds = 15;
constexpr long kMaxRedirects = 5;
// Larger socket reads than libcurl's 16 KB: big clips arrive at close to the line's speed.
// A megabyte was no faster than this once the file took its writes in stages, and cost memory.
constexpr long kReadBufferBytes = 256 * 1024;
// How long the transfer thread sleeps when nothing happens on its sockets.
constexpr int kIdleWaitMs = 100;

// Only called once Curl::Load succeeded (a transfer thread exists only then).
const CurlLibrary& Curl() {
    return *CurlLibrary::Load();
}

CURLM* Multi(void* m) {
    return static_cast<CURLM*>(m);
}

// 200 to 299 inclusive; a 304 or a redirect that was not followed does not count as success.
bool Ok(long status) {
    return status >= 200 && status < 300;
}

}  // namespace

// One request's working state, shared between the main thread's list and the transfer thread.
// Which thread may touch a field depends on its group below, and `done` marks the moment when the
// outcome changes hands.
struct HttpClient::Transfer {
    // Set before the transfer thread sees it; read-only afterwards.
    std::string url;
    HttpOptions options;
    long stallTimeout = 30;
    std::string caFile;
    std::weak_ptr<HttpRequest> request;  // main thread only

    // The transfer thread's own.
    CURL* easy = nullptr;
    // Filled only when no target file is set; Poll moves it into the request on success.
    std::string body;
    std::unique_ptr<DownloadFile> file;
    // Counts the bytes of error pages too, so it can be compared with the announced length
    // whatever the status.
    long long received = 0;
    // Write can only tell libcurl that it failed; this flag and writeError keep the real reason
    // for Complete.
    bool overCap = false;
    std::string writeError;
    char errbuf[CURL_ERROR_SIZE] = {};

    // Shared. The outcome fields are written before `done` is set and read after it is seen.
    std::shared_ptr<HttpRequest::Cancel> cancel;
    // Set when the disk or the check of the finished file was at fault, as opposed to the network.
    bool fileRejected = false;
    std::atomic<long long> progressBytes{0};
    // Stays at -1 until the server's announced size is known, and again if it announces none.
    std::atomic<long long> length{-1};
    std::atomic<bool> done{false};
    bool Cancelled() const {
        std::lock_guard lock(cancel->mutex);
        return cancel->cancelled;
    }

    HttpResult result = HttpResult::InProgress;
    std::string error;
    long status = 0;

    // libcurl calls this on the transfer thread for each piece of the body. Returning fewer bytes
    // than were offered ends the transfer, so each refusal first records its cause.
    static size_t Write(char* data, size_t size, size_t count, void* self) {
        auto* t = static_cast<Transfer*>(self);
        const size_t n = size * count;
        long status = 0;
        Curl().easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
        curl_off_t announced = -1;
        Curl().easy_getinfo(t->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
        t->length = announced;
        const long long cap = t->options.maxBytes;
        // The cap applies to the announced size and to what really arrives: with a cap of 100 and
        // 90 bytes received, a piece of 20 is refused because 110 is over. A negative cap means no
        // limit.
        if ((cap >= 0 && announced > cap) ||
            (cap >= 0 && t->received + static_cast<long long>(n) > cap)) {
            t->overCap = true;
            return 0;  // ends the transfer with a write error
        }
        t->received += static_cast<long long>(n);
        t->progressBytes = t->received;
        // An error page is counted against the cap but never kept.
        if (!Ok(status)) return n;
        if (t->options.toFile.empty()) {
            // Reserving once, at the first piece, spares repeated copying as the body grows.
            if (t->body.empty() && announced > 0) t->body.reserve(static_cast<size_t>(announced));
            t->body.append(data, n);
            return n;
        }
        // The file is opened with the first piece of a good response, so an error page never
        // creates one.
        if (!t->file) {
            t->file = std::make_unique<DownloadFile>();
            if (!t->file->Open(t->options.toFile, &t->writeError)) return 0;
        }
        return t->file->Write(data, n, &t->writeError) ? n : 0;
    }
};

HttpClient::HttpClient() = default;

// A failure is remembered: later requests fail at once instead of trying to load the library
// again. The thread starts last because it uses the multi handle from its first round.
bool HttpClient::StartTransfers() {
    // libcurl and its transfer thread come with the first request, not with the engine.
    if (multi_ || startFailed_) return multi_ != nullptr;
    std::string why;
    if (!CurlLibrary::Load(&why)) {
        Log::Error("http: " + why);
        startFailed_ = true;
        return false;
    }
    if (!CurlLibrary::InitGlobal()) Log::Error("http: curl_global_init failed");
    multi_ = Curl().multi_init();
    if (!multi_) {
        Log::Error("http: curl_multi_init failed");
        startFailed_ = true;
        return false;
    }
    thread_ = std::thread([this] { Run(); });
    return true;
}

// The order matters: the thread must have ended before the list is walked and the multi handle
// freed, since it uses that handle until its last transfer is dropped. Requests still listed are
// then told that they were aborted.
HttpClient::~HttpClient() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    Wake();
    if (thread_.joinable()) thread_.join();
    for (auto& t : mine_)
        if (auto req = t->request.lock())
            req->Finish(HttpResult::Aborted, "aborted: http client shut down");
    if (multi_) Curl().multi_cleanup(Multi(multi_));
}

// A wake-up sent while the thread is busy is not lost; it makes the next multi_poll return at
// once.
void HttpClient::Wake() {
    if (multi_) Curl().multi_wakeup(Multi(multi_));
}

// Zero would switch the check off in libcurl, so anything below 1 becomes 1. Get copies the value,
// so transfers already under way keep theirs.
void HttpClient::SetStallTimeout(long seconds) {
    stallTimeout_ = seconds > 0 ? seconds : 1;
}

// Always returns a request; when offline or unable to start, it is already finished with an error,
// so callers need only one way to handle failure.
std::shared_ptr<HttpRequest> HttpClient::Get(const std::string& url, HttpOptions options) {
    auto req = std::make_shared<HttpRequest>(url);
    if (offline_) {
        req->Finish(HttpResult::ConnectionError, "network unreachable");
        return req;
    }
    if (!StartTransfers()) {
        req->Finish(HttpResult::ConnectionError, "could not start a transfer for " + url);
        return req;
    }
    auto t = std::make_shared<Transfer>();
    t->url = url;
    t->options = std::move(options);
    t->stallTimeout = stallTimeout_;
    t->caFile = caFile_;
    // Held weakly, so that Poll can notice when the caller has dropped the request and cut the
    // transfer off.
    t->request = req;
    t->cancel = req->cancel_;
    mine_.push_back(t);
    {
        std::lock_guard lock(mutex_);
        // Queued before the wake-up, so the thread finds the transfer when it comes round.
        incoming_.push_back(t);
    }
    Wake();
    return req;
}

// Takes finished transfers off the list and updates the progress of the rest. It walks backwards
// so that erasing an entry does not shift those still to be visited.
void HttpClient::Poll() {
    bool cancelled = false;
    for (size_t i = mine_.size(); i-- > 0;) {
        Transfer& t = *mine_[i];
        auto req = t.request.lock();
        if (!req || req->IsDone()) {
            // Aborted or let go: the transfer thread cuts it off and removes its file.
            t.cancel->Set();
            // One wake-up after the loop serves all cancelled transfers.
            cancelled = true;
        } else if (t.done.load(std::memory_order_acquire)) {
            // The acquire load above pairs with the release store on the transfer thread, so these
            // plain fields are complete here.
            req->status_ = t.status;
            req->fileRejected_ = t.fileRejected;
            if (t.result == HttpResult::Success) req->body_ = std::move(t.body);
            req->Finish(t.result, t.error);
        } else {
            // The size the caller expects wins over the announced one. With 50 of 200 bytes the
            // progress is 0.25; with no known size it is left as it was.
            long long total = t.options.expectBytes >= 0 ? t.options.expectBytes : t.length.load();
            if (total > 0)
                req->SetProgress(static_cast<float>(static_cast<double>(t.progressBytes.load()) /
                                                    static_cast<double>(total)));
            continue;
        }
        mine_.erase(mine_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (cancelled) Wake();
}

// A request that was dropped or finished no longer counts, even if the thread has yet to cut its
// transfer off.
bool HttpClient::HasTransfersInFlight() const {
    for (const auto& t : mine_) {
        auto req = t->request.lock();
        if (req && !req->IsDone()) return true;
    }
    return false;
}

// Sets up one easy handle and adds it to the multi handle. On failure the outcome is published
// right here and `easy` stays null, which tells Run not to track the transfer.
void HttpClient::Start(const std::shared_ptr<Transfer>& tp) {
    Transfer& t = *tp;
    auto fail = [&](const std::string& why) {
        t.result = HttpResult::ConnectionError;
        t.error = why;
        t.done.store(true, std::memory_order_release);
    };
    CURL* easy = Curl().easy_init();
    if (!easy) return fail("could not start a transfer for " + t.url);
    t.easy = easy;
    // A redirect keeps the scheme of the first address: never from https down to http.
    const char* scheme = t.url.rfind("https://", 0) == 0 ? "https" : "http";
    Curl().easy_setopt(easy, CURLOPT_URL, t.url.c_str());
    // Lets Run get from a finished handle back to its Transfer. The raw pointer, like the error
    // buffer, stays valid because `active` holds the Transfer until the handle is gone.
    Curl().easy_setopt(easy, CURLOPT_PRIVATE, &t);
    Curl().easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::Write);
    Curl().easy_setopt(easy, CURLOPT_WRITEDATA, &t);
    Curl().easy_setopt(easy, CURLOPT_ERRORBUFFER, t.errbuf);
    // libcurl may otherwise use signals for timeouts, which does not work in a program with
    // several threads.
    Curl().easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    Curl().easy_setopt(easy, CURLOPT_BUFFERSIZE, kReadBufferBytes);
    Curl().easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    Curl().easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, scheme);
    Curl().easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    Curl().easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    Curl().easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    Curl().easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    Curl().easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    // Together these give up when less than one byte a second arrives for the whole stall timeout,
    // so a slow but moving download may take as long as it needs.
    Curl().easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    Curl().easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, t.stallTimeout);
    Curl().easy_setopt(easy, CURLOPT_USERAGENT, "glyphie/1");
    if (!t.caFile.empty()) Curl().easy_setopt(easy, CURLOPT_CAINFO, t.caFile.c_str());
    // Lets libcurl stop early when the announced size is too large; Write still covers responses
    // that announce none.
    if (t.options.maxBytes >= 0)
        Curl().easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                           static_cast<curl_off_t>(t.options.maxBytes));
    if (Curl().multi_add_handle(Multi(multi_), easy) != CURLM_OK) {
        Curl().easy_cleanup(easy);
        t.easy = nullptr;
        fail("could not start a transfer for " + t.url);
    }
}

// The transfer thread's loop: take in new transfers, drop cancelled ones, move data, settle
// finished ones, then sleep until something happens. The lock is held only to swap the queue, so
// Get never waits for network work.
void HttpClient::Run() {
    std::vector<std::shared_ptr<Transfer>> active;
    // The easy handle must leave the multi handle before it is cleaned up. The file goes with it,
    // so nothing stays open for a transfer that is no longer tracked.
    auto drop = [&](size_t i) {
        Transfer& t = *active[i];
        if (t.easy) {
            Curl().multi_remove_handle(Multi(multi_), t.easy);
            Curl().easy_cleanup(t.easy);
            t.easy = nullptr;
        }
        t.file.reset();
        active.erase(active.begin() + static_cast<std::ptrdiff_t>(i));
    };
    for (;;) {
        std::vector<std::shared_ptr<Transfer>> fresh;
        {
            std::lock_guard lock(mutex_);
            // Transfers still in the queue are never started; the destructor finishes their
            // requests.
            if (quit_) break;
            fresh.swap(incoming_);
        }
        for (auto& t : fresh) {
            Start(t);
            if (t->easy) active.push_back(t);
        }
        // Done before data is moved, so a cancelled transfer gets no further bytes.
        for (size_t i = active.size(); i-- > 0;)
            if (active[i]->Cancelled()) drop(i);
        int running = 0;
        Curl().multi_perform(Multi(multi_), &running);
        int queued = 0;
        while (CURLMsg* msg = Curl().multi_info_read(Multi(multi_), &queued)) {
            if (msg->msg != CURLMSG_DONE) continue;
            Transfer* t = nullptr;
            Curl().easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
            // Copied now because removing the handle in drop invalidates the message.
            const int code = msg->data.result;
            for (size_t i = 0; i < active.size(); ++i) {
                if (active[i].get() != t) continue;
                // Held here: the main thread may let go of its share at any moment.
                const std::shared_ptr<Transfer> keep = active[i];
                Complete(*keep, code);
                drop(i);
                // Published last, after the handle and file are released: once the main thread
                // sees it, this thread no longer touches the outcome.
                keep->done.store(true, std::memory_order_release);
                break;
            }
        }
        // Sleeps until a socket is ready, Wake is called or the time is up.
        Curl().multi_poll(Multi(multi_), nullptr, 0, kIdleWaitMs, nullptr);
    }
    while (!active.empty()) drop(active.size() - 1);
}

// Runs on the transfer thread: decides the outcome and, for a file, verifies and puts it in
// place before the main thread hears of it.
void HttpClient::Complete(Transfer& t, int curlCode) {
    const auto code = static_cast<CURLcode>(curlCode);
    const std::string& url = t.url;
    long status = 0;
    Curl().easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    t.status = status;
    curl_off_t length = -1;
    Curl().easy_getinfo(t.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    // The error buffer is more precise but can be empty; then libcurl's general text for the code
    // is used.
    const std::string detail = t.errbuf[0] ? t.errbuf : Curl().easy_strerror(code);
    // A failure discards the body and the file, so partial content never reaches the caller. On
    // success both are kept: the body for Poll, the file for the code below to release.
    auto finish = [&](HttpResult r, std::string why) {
        t.result = r;
        t.error = std::move(why);
        if (r != HttpResult::Success) {
            t.body.clear();
            t.body.shrink_to_fit();
            t.file.reset();
        }
    };
    // The body's last pieces may still wait to be written: the disk refusing them is a write
    // error like any other.
    if (code == CURLE_OK && t.file && t.writeError.empty()) t.file->Flush(&t.writeError);

    // The causes recorded by Write come first, since libcurl reports them only as a write error
    // and the general branch further down would hide them.
    if (t.overCap || code == CURLE_FILESIZE_EXCEEDED) {
        finish(HttpResult::ProtocolError,
               fmt::format("response larger than its limit of {} bytes from {}", t.options.maxBytes,
                           url));
    } else if (!t.writeError.empty()) {
        t.fileRejected = true;
        // Also catches a transfer that libcurl calls complete although the count differs from the
        // announced length, say 80 of 100 bytes.
        finish(HttpResult::ConnectionError, fmt::format("{} ({})", t.writeError, url));
    } else if (code == CURLE_PARTIAL_FILE ||
               (code == CURLE_OK && length >= 0 && t.received != static_cast<long long>(length))) {
        finish(HttpResult::ConnectionError,
               fmt::format("connection closed early: received {} of {} bytes from {}", t.received,
                           length, url));
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
        finish(HttpResult::ConnectionError,
               fmt::format("transfer stalled or timed out: {} ({})", detail, url));
    } else if (code == CURLE_PEER_FAILED_VERIFICATION || code == CURLE_SSL_CACERT_BADFILE) {
        finish(HttpResult::ConnectionError,
               fmt::format("certificate verification failed: {} ({})", detail, url));
    } else if (code == CURLE_TOO_MANY_REDIRECTS) {
        // A 3xx status shows that the first address was accepted and only the redirect's scheme
        // was refused; without one, the error falls to the general branch.
        finish(HttpResult::ProtocolError,
               fmt::format("too many redirects (more than {}) from {}", kMaxRedirects, url));
    } else if (code == CURLE_UNSUPPORTED_PROTOCOL && status >= 300 && status < 400) {
        finish(HttpResult::ProtocolError,
               fmt::format("redirect to another scheme refused: {} ({})", detail, url));
    } else if (code != CURLE_OK) {
        finish(HttpResult::ConnectionError, fmt::format("{} ({})", detail, url));
    } else if (!Ok(status)) {
        // An error page, or a redirect that could not be followed: never content.
        finish(HttpResult::ProtocolError, fmt::format("HTTP {} from {}", status, url));
    } else if (!t.options.toFile.empty()) {
        std::string why;
        // An empty response never reaches Write, so the file is opened here and goes through the
        // same checks as any other.
        if (!t.file) {
            t.file = std::make_unique<DownloadFile>();
            if (!t.file->Open(t.options.toFile, &why)) {
                finish(HttpResult::ConnectionError, fmt::format("{} ({})", why, url));
                return;
            }
        }
        if (!t.file->Seal(t.options.expectBytes, t.options.expectSha256, &why)) {
            t.fileRejected = true;
            finish(HttpResult::ProtocolError, fmt::format("{} from {}", why, url));
            return;
        }
        {
            // The request may be let go until this very moment; after it the file stands.
            std::lock_guard lock(t.cancel->mutex);
            if (t.cancel->cancelled) {
                finish(HttpResult::Aborted, "aborted: " + url);
                return;
            }
            // Placed while the cancel lock is held, so a cancellation comes either before, and no
            // file appears, or after the file is already in place.
            if (!t.file->Place(&why)) {
                t.fileRejected = true;
                finish(HttpResult::ConnectionError, fmt::format("{} ({})", why, url));
                return;
            }
        }
        t.file.reset();
        finish(HttpResult::Success, "");
    } else {
        finish(HttpResult::Success, "");
    }
}
