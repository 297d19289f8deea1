#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "platform/ui/KeyCode.h"

union SDL_Event;
class Engine;
class SdlWindow;

// Turns SDL events into the engine's input: the mouse and fingers become pointers (in
// reference space, through the same hit-testing as headless), keys become key presses
// (Escape is the back key), closing the window asks the app to quit, and losing focus or
// minimising pauses it until it comes back.
class SdlEventPump {
  public:
    explicit SdlEventPump(std::shared_ptr<SdlWindow> window) : window_(std::move(window)) {}

    // Handles every pending event; false once the app should quit.
    bool Pump(Engine& engine);
    void Handle(const SDL_Event& event, Engine& engine);
    bool quit() const { return quit_; }

    // F12: the developer's screenshot key.
    std::function<void()> onScreenshotKey;
    // Whether focus and minimising pause the app. A scripted run (a fixed number of frames)
    // turns it off: it must end, whichever window the window system gives the focus to.
    bool followFocus = true;

    static std::optional<KeyCode> MapKey(int32_t sdlKey);

  private:
    void SetPaused(Engine& engine, bool paused);
    int PointerIdOf(int64_t finger, bool allocate);

    std::shared_ptr<SdlWindow> window_;
    std::map<int64_t, int> fingers_;  // SDL finger → pointer id (1, 2, ...; the mouse is 0)
    bool mouseDown_ = false;
    bool quit_ = false;
};
