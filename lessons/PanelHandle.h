#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Routine.h"

class Animator;

// The control panel of the letter-clip screen: slides in and out through the states of its
// animator and slides out by itself 3 s (game time) after it was shown, unless pinned.
class PanelHandle : public Component {
  public:
    Ref<Animator> animatorPanel;

    static constexpr const char* kAppear = "PanelHandleApear";
    static constexpr const char* kDisappear = "PanelHandleDisapear";
    static constexpr const char* kIdle = "PanelIdle";
    static constexpr float kHideDelay = 3.f;

    // Slides in; slides out 3 s later (each call restarts the count).
    void SetShowPanel();
    void HidePanel();
    // Shown until the next call.
    void FixedPanel();

    bool hidePending() const;

  private:
    void CancelHide();
    Routine HideLater();
    RoutineHandle pendingHide_;
};
