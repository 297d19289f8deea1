#pragma once

#include <string>

#include "framework/MonoSingleton.h"
#include "platform/Ref.h"
#include "platform/Routine.h"

// The bootstrap object: survives scene changes and, once the scene's screen manager is
// reachable, opens the quiz home screen.
class Master : public MonoSingleton<Master> {
  public:
    bool isMasterLoaded = false;
    bool isMasterReady = false;
    // Master's own record of the first Master (hides the base's lookup on purpose: the
    // design gives Master this field; other code reaches Master through it).
    static inline Ref<Master> Instance;

    void Initiate() override;
    Routine I_Initiate();

    // The screen the start-up routine opens, by class name: authored with the scene, since
    // the framework cannot name a feature's view.
    std::string homeScreen;
};
