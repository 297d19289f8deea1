#pragma once

#include <exception>
#include <functional>
#include <string>

#include "platform/Ref.h"
#include "platform/ui/CanvasGroup.h"

class Button;

// The framework's static helpers: the canvas-group switch every view is shown and hidden
// through, and the error log for caught errors.
class FrameWorkUtility {
  public:
    // Stops the group's running tweens, fades it to 1 (shown) or 0 (hidden) over fadeTime,
    // and sets whether it takes touches at once. A fade time of 0 sets the opacity at once.
    static void SetActive(CanvasGroup* canvasGroup, bool isActive, float fadeTime);
    static void SetActive(const Ref<CanvasGroup>& canvasGroup, bool isActive, float fadeTime) {
        SetActive(canvasGroup.get(), isActive, fadeTime);
    }

    // "[Exception]<what>" at error level.
    static void Log(const std::exception& excep);
    static void Log(const std::string& description);

    // Clears the button's listeners and adds this one (a view's OnInit may run again).
    static void Bind(const Ref<Button>& button, std::function<void()> onClick);
};
