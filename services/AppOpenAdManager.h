#pragma once

#include <functional>

#include "platform/Component.h"
#include "platform/Ref.h"

// The app-open ad controller, one for the whole run.
class AppOpenAdManager : public Component {
  public:
    static inline Ref<AppOpenAdManager> instance;

    // While true, a return to the foreground shows no app-open ad.
    bool isStart = true;
    // Set when the loading screen has finished; nothing reads it.
    bool isFirstOpen = false;

    void Awake() override;
    void OnDestroy() override;

    // `actionDone` runs exactly once: at once when no app-open ad is shown.
    void ShowAdIfAvailable(std::function<void()> actionDone);
};
