#pragma once

#include <string>
#include <variant>
#include <vector>

struct AnalyticsParameter {
    std::string name;
    std::variant<std::string, double> value;
};

// The analytics service: events by name with named text or number parameters.
class IAnalyticsService {
  public:
    virtual ~IAnalyticsService() = default;
    // May throw when the event cannot be sent; callers catch.
    virtual void LogEvent(const std::string& name,
                          const std::vector<AnalyticsParameter>& parameters = {}) = 0;
};
