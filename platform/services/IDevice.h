#pragma once

#include <string>

#include "platform/NetworkReachability.h"

// Calls into the operating system around the app: network state, URLs, other apps' screens
// and what the app is called.
class IDevice {
  public:
    virtual ~IDevice() = default;
    virtual Reachability InternetReachability() const = 0;
    virtual void OpenUrl(const std::string& url) = 0;
    // Starts an activity for an intent action ("android.settings.WIFI_SETTINGS").
    virtual void StartActivity(const std::string& intentAction) = 0;
    virtual std::string PackageId() const = 0;
    virtual std::string DisplayName() const = 0;

    bool IsReachable() const { return InternetReachability() != Reachability::NotReachable; }
};
