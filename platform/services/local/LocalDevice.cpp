/*
 * Answers the app's questions about the device from stored values and the network state, and
 * passes URLs on to the opener.
 */
#include "platform/services/local/LocalDevice.h"

#include "platform/Engine.h"
#include "platform/HttpClient.h"
#include "platform/Log.h"
#include "platform/UrlOpener.h"

LocalDevice::LocalDevice(std::string packageId, std::string displayName)
    : packageId_(std::move(packageId)), displayName_(std::move(displayName)) {}

Reachability LocalDevice::InternetReachability() const {
    // The HTTP client's offline state is asked first and wins even over a state forced on
    // `network`. Without an engine, `network` alone decides.
    if (Engine* e = Engine::Current(); e && e->http().Offline()) return Reachability::NotReachable;
    return network.Current();
}

void LocalDevice::OpenUrl(const std::string& url) {
    UrlOpener::OpenURL(url);
}

void LocalDevice::StartActivity(const std::string& intentAction) {
    Log::Info("Start activity: " + intentAction);
}
