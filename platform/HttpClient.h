#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/HttpRequest.h"

// HTTP GETs over one libcurl multi handle that runs on its own thread (libcurl is opened, and
// the thread started, with the first request): bodies are received,
// written, synced and renamed there, and the main thread only polls (Poll() once per frame
// copies progress and completions into the requests). Get/Poll are for the main thread only.
// Certificates are always verified; redirects never change the scheme. A transfer that
// delivers less than one byte a second for the stall timeout fails; there is no total time
// limit, so slow but moving downloads finish. Every body has a cap (HttpOptions).
class HttpClient {
  public:
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts a GET; the request is driven by Poll(). While offline it is done at once with
    // ConnectionError "network unreachable".
    std::shared_ptr<HttpRequest> Get(const std::string& url, HttpOptions options = {});

    // Completes the finished transfers and updates progress; never waits for the network.
    void Poll();
    bool HasTransfersInFlight() const;

    // Applies to transfers started afterwards.
    void SetStallTimeout(long seconds);
    long StallTimeout() const { return stallTimeout_; }

    // Certificates of authorities to trust instead of the system's, for transfers started
    // afterwards (a test's own authority). Verification itself never turns off.
    void SetCaFile(std::string path) { caFile_ = std::move(path); }

    void SetOffline(bool offline) { offline_ = offline; }
    bool Offline() const { return offline_; }

  private:
    struct Transfer;

    void Run();
    void Start(const std::shared_ptr<Transfer>& t);
    void Complete(Transfer& t, int curlCode);
    void Wake();
    // Opens libcurl and starts the transfer thread, once; false when that failed.
    bool StartTransfers();

    void* multi_ = nullptr;  // CURLM*, used by the transfer thread only (and Wake)
    bool startFailed_ = false;
    long stallTimeout_ = 30;
    bool offline_ = false;
    std::string caFile_;

    // The main thread's transfers, by request.
    std::vector<std::shared_ptr<Transfer>> mine_;

    std::mutex mutex_;
    std::vector<std::shared_ptr<Transfer>> incoming_;  // guarded by mutex_
    bool quit_ = false;                                // guarded by mutex_
    std::thread thread_;
};
