/*
 * Answers device queries from public fields a test can change at any time, and appends each opened
 * URL and started activity to a list instead of acting on it. The fields are read on every query,
 * so a change shows at the next one.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/services/IDevice.h"

// A device whose network state tests set; URLs and activities are recorded.
class FakeDevice : public IDevice {
  public:
    Reachability reachability = Reachability::ViaLocalAreaNetwork;
    std::vector<std::string> urls, activities;
    std::string packageId = "com.example.app";
    std::string displayName = "Example";

    Reachability InternetReachability() const override { return reachability; }
    void OpenUrl(const std::string& url) override { urls.push_back(url); }
    void StartActivity(const std::string& a) override { activities.push_back(a); }
    std::string PackageId() const override { return packageId; }
    std::string DisplayName() const override { return displayName; }
};
