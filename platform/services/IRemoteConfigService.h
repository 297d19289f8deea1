#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/LocalClock.h"

enum class FetchTaskStatus { Completed, Faulted, Canceled };
enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { None, Throttled, Error, Other };

// The service's record of the last fetch.
struct ConfigInfo {
    LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;
    FetchFailureReason lastFetchFailureReason = FetchFailureReason::None;
    LocalDateTime fetchTime;
    LocalDateTime throttledEndTime;
};

// The remote-configuration service of the analytics provider.
class IRemoteConfigService {
  public:
    virtual ~IRemoteConfigService() = default;
    // In-app defaults, used until fetched values are activated and for keys they lack.
    virtual void SetDefaults(const std::vector<std::pair<std::string, double>>& defaults) = 0;
    // Zero cache lifetime makes every fetch go to the server. `done` may come on any thread.
    virtual void FetchAsync(double cacheExpirationSeconds,
                            std::function<void(FetchTaskStatus)> done) = 0;
    // Makes the last fetched values the active ones. `done` may come on any thread.
    virtual void ActivateAsync(std::function<void()> done) = 0;
    virtual double GetDouble(const std::string& key) const = 0;
    virtual ConfigInfo Info() const = 0;
};
