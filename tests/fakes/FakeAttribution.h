#pragma once

#include <string>
#include <vector>

#include "platform/services/IAttribution.h"

// Records what the app sends to the attribution SDK.
class FakeAttribution : public IAttribution {
  public:
    std::vector<std::string> events;
    std::vector<AdRevenueRecord> revenues;
    void SendEvent(const std::string& name) override { events.push_back(name); }
    void TrackAdRevenue(const AdRevenueRecord& r) override { revenues.push_back(r); }
};
