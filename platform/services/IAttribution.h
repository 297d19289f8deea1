#pragma once

#include <string>
#include <utility>
#include <vector>

// One ad impression's revenue as the attribution SDK takes it.
struct AdRevenueRecord {
    std::string mediationNetwork;  // the attribution SDK's code of the mediation provider
    std::string monetizationNetwork;
    double revenue = 0;
    std::string currency;
    std::vector<std::pair<std::string, std::string>> parameters;  // in order
};

// The attribution SDK: plain events and ad revenue.
class IAttribution {
  public:
    virtual ~IAttribution() = default;
    virtual void SendEvent(const std::string& name) = 0;
    virtual void TrackAdRevenue(const AdRevenueRecord& record) = 0;
};
