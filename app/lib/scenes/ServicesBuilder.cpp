#include "app/lib/App.h"
#include "app/lib/scenes/AppManagersBuilder.h"
#include "platform/GameObject.h"
#include "platform/Settings.h"
#include "services/AdsManager.h"
#include "services/AppOpenAdManager.h"

// The ad, analytics, remote-configuration and notification controllers.
void ServicesBuilder::Build(App& app, GameObject* managers) {
    auto* ads = GameObject::Create("AdsManager", managers)->AddComponent<AdsManager>();
    ads->isDebug = app.settings().GetBool("adsTestMode", false);
    GameObject::Create("AppOpenAdManager", managers)->AddComponent<AppOpenAdManager>();
}
