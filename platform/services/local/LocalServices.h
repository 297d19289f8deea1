#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/services/local/SimulatedAdNetwork.h"

class GameObject;
class LocalAnalytics;
class LocalAttribution;
class LocalDevice;
class LocalNotifications;
class LocalRemoteConfig;
class LocalReview;
class ServiceScheduler;
class WorkerThread;

struct LocalServicesOptions {
    std::string dataDir;
    std::string packageId;
    std::string displayName;
    std::string remoteConfigUrl;
    bool openedFromNotification = false;
    // Headless runs answer "reachable" unless told otherwise, so they do not depend on the
    // machine's network.
    bool assumeReachable = false;
    AdFill adFill = AdFill::Ready;
    double adLoadDelay = 1.0;
    std::vector<std::string> adPictures;
    AdOverlay::Shapes adShapes;
};

// Our own implementations of every outside service, for desktop play and flows: a simulated
// ad network drawn over the app, analytics and attribution as JSON-lines files, remote
// configuration over HTTP, notifications in a JSON file, review and device calls logged.
// Their delays run on the app's clock (a ServiceTicker on a persistent object); events the
// real SDKs raise off the main thread come from one worker thread.
class LocalServices {
  public:
    // Creates the services and their persistent objects in the scene being built. The bundle
    // lives as long as those objects.
    static std::shared_ptr<LocalServices> Create(const LocalServicesOptions& options);
    // The bundle of the running app, if any.
    static std::shared_ptr<LocalServices> Current();

    std::shared_ptr<ServiceScheduler> scheduler;
    std::shared_ptr<WorkerThread> worker;
    std::shared_ptr<LocalDevice> device;
    std::shared_ptr<SimulatedAdNetwork> ads;
    std::shared_ptr<LocalAttribution> attribution;
    std::shared_ptr<LocalAnalytics> analytics;
    std::shared_ptr<LocalRemoteConfig> remoteConfig;
    std::shared_ptr<LocalNotifications> notifications;
    std::shared_ptr<LocalReview> review;
};
