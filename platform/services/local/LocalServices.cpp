/*
 * Builds the desktop services and ties them to one shared scheduler and one shared worker. Create
 * makes those two first, because most of the services take them in their constructors, then the
 * ticker's host object and the ad overlay, and then the services themselves. The finished set is
 * published in a slot that only observes it, so Current finds it for as long as something else
 * owns it.
 */
#include "platform/services/local/LocalServices.h"

#include "platform/Dispatcher.h"
#include "platform/Engine.h"
#include "platform/Files.h"
#include "platform/GameObject.h"
#include "platform/LocalClock.h"
#include "platform/services/local/LocalAnalytics.h"
#include "platform/services/local/LocalAttribution.h"
#include "platform/services/local/LocalDevice.h"
#include "platform/services/local/LocalNotifications.h"
#include "platform/services/local/LocalRemoteConfig.h"
#include "platform/services/local/LocalReview.h"
#include "platform/services/local/ServiceScheduler.h"
#include "platform/services/local/ServiceTicker.h"
#include "platform/services/local/WorkerThread.h"

namespace {
// A weak pointer, so the slot does not keep the set alive, and a static inside the function, so it
// is ready at first use.
std::weak_ptr<LocalServices>& Slot() {
    static std::weak_ptr<LocalServices> current;
    return current;
}

// Handed to the services as a function, so the clock is read anew for each record or fetch.
// Without an engine the result is a default date-time.
LocalDateTime Now() {
    Engine* e = Engine::Current();
    return e ? e->clock().Now() : LocalDateTime{};
}

std::string NowText() {
    return LocalClock::ToIso(Now());
}

// "data" and "analytics.jsonl" give "data/analytics.jsonl". An empty directory gives the bare
// name, since a leading slash would point at the file system's root.
std::string PathIn(const std::string& dir, const std::string& name) {
    return dir.empty() ? name : dir + "/" + name;
}
}  // namespace

// Null before the first Create and after the last owner has let go. The returned pointer keeps the
// set alive while the caller holds it.
std::shared_ptr<LocalServices> LocalServices::Current() {
    return Slot().lock();
}

std::shared_ptr<LocalServices> LocalServices::Create(const LocalServicesOptions& o) {
    auto s = std::make_shared<LocalServices>();
    s->scheduler = std::make_shared<ServiceScheduler>();
    s->worker = std::make_shared<WorkerThread>();
    // The hook holds the worker weakly, so leaving it registered does not prolong the worker's
    // life. Once the worker is gone, it does nothing.
    if (Engine* e = Engine::Current())
        e->dispatcher().AddSettle([w = std::weak_ptr<WorkerThread>(s->worker)] {
            if (auto worker = w.lock()) worker->Settle();
        });
    s->device = std::make_shared<LocalDevice>(o.packageId, o.displayName);
    if (o.assumeReachable) s->device->network.Force(true);

    GameObject* host = GameObject::Create("LocalServices");
    auto* ticker = host->AddComponent<ServiceTicker>();
    ticker->scheduler = s->scheduler;
    ticker->keepAlive = s;
    // The ticker's object has to outlast the scene in which Create runs, as the services are used
    // across scenes.
    GameObject::DontDestroyOnLoad(host);

    // The overlay must exist before the ad network, which takes a reference to it.
    AdOverlay* overlay = AdOverlay::Create(o.adPictures, o.adShapes);
    s->ads = std::make_shared<SimulatedAdNetwork>(s->scheduler, s->worker, s->device,
                                                  Ref<AdOverlay>(overlay));
    s->ads->SetAllFills(o.adFill);
    s->ads->loadDelay = o.adLoadDelay;

    s->attribution =
        std::make_shared<LocalAttribution>(PathIn(o.dataDir, "attribution.jsonl"), NowText);
    s->analytics = std::make_shared<LocalAnalytics>(PathIn(o.dataDir, "analytics.jsonl"), NowText,
                                                    s->scheduler, s->worker);
    // Gets the time as a value, not as text like the two log writers, because it measures the age
    // of a fetch and adds the throttling time.
    s->remoteConfig =
        std::make_shared<LocalRemoteConfig>(o.remoteConfigUrl, s->scheduler, s->worker, Now);
    s->notifications = std::make_shared<LocalNotifications>(PathIn(o.dataDir, "notifications.json"),
                                                            o.openedFromNotification);
    s->review = std::make_shared<LocalReview>(s->scheduler, o.packageId);
    // Set last, so Current cannot return a half-built set. A second Create points the slot at the
    // new set and leaves the earlier one to its owners.
    Slot() = s;
    return s;
}
