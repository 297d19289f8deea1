#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/HttpRequest.h"

// HTTP GETs over one libcurl multi handle, driven by Poll() once per frame. Main thread only.
// Certificates are always verified. A transfer that delivers less than one byte a second for
// the stall timeout fails; there is no total time limit, so slow but moving downloads finish.
class HttpClient {
  public:
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts a GET; the request is driven by Poll(). While offline it is done at once with
    // ConnectionError "network unreachable".
    std::shared_ptr<HttpRequest> Get(const std::string& url);

    // Advances every transfer without waiting and completes the finished ones.
    void Poll();
    bool HasTransfersInFlight() const;

    // Applies to transfers started afterwards.
    void SetStallTimeout(long seconds);
    long StallTimeout() const { return stallTimeout_; }

    void SetOffline(bool offline) { offline_ = offline; }
    bool Offline() const { return offline_; }

  private:
    struct Transfer;

    void Complete(Transfer& t, int curlCode);
    void Remove(size_t index);
    void DropAbandoned();
    void UpdateProgress(Transfer& t);

    void* multi_ = nullptr;  // CURLM*
    std::vector<std::unique_ptr<Transfer>> transfers_;
    long stallTimeout_ = 30;
    bool offline_ = false;
};
