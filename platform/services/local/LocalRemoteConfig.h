#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/services/IRemoteConfigService.h"

class HttpRequest;
class ServiceScheduler;
class WorkerThread;

// Remote configuration on desktop: a fetch GETs a JSON object of key to number from an HTTP
// address (by default remote_config.json beside the clips on the content server). Answers
// come from the provider's own thread. A 429 answer counts as throttling (for 60 s), any
// other failure as an error; a fetch that ends while another one is running leaves the last
// fetch status pending.
class LocalRemoteConfig : public IRemoteConfigService,
                          public std::enable_shared_from_this<LocalRemoteConfig> {
  public:
    LocalRemoteConfig(std::string url, std::shared_ptr<ServiceScheduler> scheduler,
                      std::shared_ptr<WorkerThread> worker, std::function<LocalDateTime()> now);

    void SetDefaults(const std::vector<std::pair<std::string, double>>& defaults) override;
    void FetchAsync(double cacheExpirationSeconds,
                    std::function<void(FetchTaskStatus)> done) override;
    void ActivateAsync(std::function<void()> done) override;
    double GetDouble(const std::string& key) const override;
    ConfigInfo Info() const override { return info_; }

    const std::string& Url() const { return url_; }
    void SetUrl(std::string url) { url_ = std::move(url); }

    // The key-to-number values of a document, or nullopt when it is not a JSON object. Numbers
    // written as text ("60") count; members of other kinds are skipped.
    static std::optional<std::map<std::string, double>> ParseDocument(const std::string& body);

  private:
    void Poll(std::shared_ptr<HttpRequest> request, std::function<void(FetchTaskStatus)> done);
    void Finish(const HttpRequest& request, std::function<void(FetchTaskStatus)> done);
    void Answer(std::function<void()> call);

    std::string url_;
    std::shared_ptr<ServiceScheduler> scheduler_;
    std::shared_ptr<WorkerThread> worker_;
    std::function<LocalDateTime()> now_;
    std::map<std::string, double> defaults_, fetched_, active_;
    bool fetchedPending_ = false;
    ConfigInfo info_;
    int inFlight_ = 0;
    std::optional<LocalDateTime> lastSuccess_;
};
