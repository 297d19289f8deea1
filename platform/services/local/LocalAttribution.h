#pragma once

#include <functional>
#include <string>

#include "platform/services/IAttribution.h"
#include "platform/services/local/JsonLinesFile.h"

// The attribution SDK on desktop: every event and revenue record becomes one line of
// <data-dir>/attribution.jsonl.
class LocalAttribution : public IAttribution {
  public:
    // `now` gives the local date-time text of a record.
    LocalAttribution(std::string path, std::function<std::string()> now);
    void SendEvent(const std::string& name) override;
    void TrackAdRevenue(const AdRevenueRecord& record) override;

  private:
    JsonLinesFile file_;
    std::function<std::string()> now_;
};
