/*
 * Keeps logged events in memory and parks each dependency-check callback in a list, so a test
 * decides when to call it and with which status. Events land in one vector in call order, and
 * Count scans it by name and placement. One object stands in for both the provider and the
 * service, so the two roles share these lists.
 */
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/services/IAnalyticsProvider.h"
#include "platform/services/IAnalyticsService.h"

// Records analytics events; dependency checks wait until a test answers them.
class FakeAnalytics : public IAnalyticsProvider, public IAnalyticsService {
  public:
    struct Event {
        std::string name;
        std::vector<AnalyticsParameter> parameters;
        // The text parameter of this name, or "" (tests compare labels).
        std::string Text(const std::string& param) const {
            // A parameter of this name that holds another type is passed over and the search goes
            // on.
            for (auto& p : parameters)
                if (p.name == param)
                    if (auto* s = std::get_if<std::string>(&p.value)) return *s;
            return "";
        }
    };
    std::vector<Event> events;
    std::vector<std::function<void(DependencyStatus)>> checks;
    int defaultInstanceCalls = 0;
    bool failLogging = false;

    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) override {
        checks.push_back(std::move(done));
    }
    std::string DefaultInstance() override {
        ++defaultInstanceCalls;
        return "[DEFAULT]";
    }
    void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& p) override {
        // Thrown before the push, so a failed call leaves no event behind.
        if (failLogging) throw std::runtime_error("analytics is down");
        events.push_back({name, p});
    }
    // Events of this name whose "placement" is `placement`.
    int Count(const std::string& name, const std::string& placement) const {
        // An event without a text "placement" reads as "", so an empty `placement` counts it.
        int n = 0;
        for (auto& e : events)
            if (e.name == name && e.Text("placement") == placement) ++n;
        return n;
    }
};
