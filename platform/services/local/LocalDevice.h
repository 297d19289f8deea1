#pragma once

#include <string>

#include "platform/NetworkReachability.h"
#include "platform/services/IDevice.h"

// The operating system calls on desktop: URLs go to the app's URL opener, activities are
// logged. The network is unreachable while the HTTP client is offline or a flow forces it;
// otherwise it is the machine's state.
class LocalDevice : public IDevice {
  public:
    LocalDevice(std::string packageId, std::string displayName);

    Reachability InternetReachability() const override;
    void OpenUrl(const std::string& url) override;
    void StartActivity(const std::string& intentAction) override;
    std::string PackageId() const override { return packageId_; }
    std::string DisplayName() const override { return displayName_; }

    NetworkReachability network;

  private:
    std::string packageId_;
    std::string displayName_;
};
