#pragma once

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"

// The two looks of an on/off switch.
class ToggleController : public Component {
  public:
    Ref<GameObject> goOn;
    Ref<GameObject> goOff;

    void ChangeState(bool isOn);
};
