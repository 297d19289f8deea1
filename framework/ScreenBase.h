#pragma once

#include <functional>
#include <string>

#include "platform/Component.h"
#include "platform/Ref.h"

class Animator;
class Button;
class CanvasGroup;

// Base of full screens: shown and hidden through their root canvas group.
class ScreenBase : public Component {
  public:
    Ref<CanvasGroup> cvGroup;
    Ref<Animator> uiAnimator;
    bool isShowing = false;

    // Hides the screen through the virtual OnHide, so every screen starts hidden.
    virtual void OnInit();
    virtual void OnShow();
    virtual void OnHide();
    virtual void OnRelease() {}
    // True when the back key was taken.
    virtual bool OnBack() { return false; }
    // The bare runtime class name ("ScreenHome"), the registry key.
    virtual std::string GetName() const;

  protected:
    static void Bind(const Ref<Button>& button, std::function<void()> onClick);
};
