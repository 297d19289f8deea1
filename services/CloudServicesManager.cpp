/*
 * Polls the analytics provider until its dependencies are usable, then starts remote
 * configuration. Awake starts the CheckDependencies routine, which sends the checks; their answers
 * arrive separately in HandleDependencyStatus on the main thread. The two meet in isInitialized,
 * which the handler sets and the loop reads to stop.
 */
#include "services/CloudServicesManager.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/services/MainThread.h"
#include "services/RemoteConfigControl.h"

void CloudServicesManager::Awake() {
    if (!Register()) return;
    GameObject::DontDestroyOnLoad(gameObject());
    // The routine uses provider without a check, so it must not start when there is none.
    if (!provider) {
        Log::Warning("CloudServicesManager: no analytics provider; built-in defaults stay");
        return;
    }
    StartCoroutine(CheckDependencies());
}

Routine CloudServicesManager::CheckDependencies() {
    Ref<CloudServicesManager> self(this);
    // `time` counts checks, not seconds: it grows by 1 a pass whatever callRate is. With callRate
    // 1 and maxTime 60 the loop lasts about a minute; with callRate 2 the same 60 checks would
    // take two.
    while (!isInitialized && time < maxTime) {
        time += 1;
        provider->CheckAndFixDependenciesAsync(OnMainThread<DependencyStatus>(
            Engine::Current()->dispatcher(), [self](DependencyStatus status) {
                if (CloudServicesManager* m = self.get()) m->HandleDependencyStatus(status);
            }));
        co_await Wait(callRate);
    }
}

void CloudServicesManager::HandleDependencyStatus(DependencyStatus status) {
    dependencyStatus = status;
    if (status == DependencyStatus::Available) {
        Log::Progress("Cloud services are ready to use");
        isInitialized = true;
        if (provider) provider->DefaultInstance();
        if (RemoteConfigControl* rc = RemoteConfigControl::instance.get())
            rc->InitializeRemoteConfig();
        return;
    }
    // A bad status ends nothing: isInitialized stays false, so the loop sends further checks while
    // it has passes left.
    Log::Error(std::string("Could not resolve all cloud service dependencies: ") +
               IAnalyticsProvider::StatusName(status));
}
