#pragma once

#include <functional>
#include <string>

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdateRequired,
    UnavailableUpdating,
    UnavailableOther,
};

// The analytics provider's client library: whether its services can be used on this device.
class IAnalyticsProvider {
  public:
    virtual ~IAnalyticsProvider() = default;
    // The result may come on any thread.
    virtual void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) = 0;
    // The default app instance of the provider (its name).
    virtual std::string DefaultInstance() = 0;

    static const char* StatusName(DependencyStatus status);
};
