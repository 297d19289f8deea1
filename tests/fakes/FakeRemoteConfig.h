/*
 * Holds fetch callbacks until a test invokes them and serves numbers from the activated values,
 * with the defaults behind them. What a test puts in `fetched` stays invisible to GetDouble until
 * ActivateAsync copies it to `active`.
 */
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/services/IRemoteConfigService.h"

// A scriptable remote-configuration service: fetches wait until a test finishes them.
class FakeRemoteConfig : public IRemoteConfigService {
  public:
    std::vector<std::pair<std::string, double>> defaults;
    std::vector<std::function<void(FetchTaskStatus)>> fetches;
    std::vector<double> cacheLifetimes;
    std::map<std::string, double> fetched, active;
    ConfigInfo info;
    int activations = 0;

    void SetDefaults(const std::vector<std::pair<std::string, double>>& d) override {
        defaults = d;
    }
    void FetchAsync(double cache, std::function<void(FetchTaskStatus)> done) override {
        cacheLifetimes.push_back(cache);
        fetches.push_back(std::move(done));
    }
    void ActivateAsync(std::function<void()> done) override {
        ++activations;
        // Replaces the whole map, so a key gone from `fetched` falls back to its default. The copy
        // comes before done(), which can therefore read the new values.
        active = fetched;
        if (done) done();
    }
    double GetDouble(const std::string& key) const override {
        if (auto it = active.find(key); it != active.end()) return it->second;
        for (auto& [k, v] : defaults)
            if (k == key) return v;
        return 0;
    }
    ConfigInfo Info() const override { return info; }
};
