#pragma once

#include <functional>

#include "framework/PopupBase.h"
#include "platform/Routine.h"

class GameObject;

// The small loading popup through which the main menu enters the drawing area.
class PopupLoadInter : public PopupBase {
  public:
    Ref<GameObject> content;
    RoutineHandle routine;

    // Hides this popup, then runs `action` at once. No ad is requested.
    void ShowLoadAds(std::function<void()> action);
};
