#pragma once

#include <memory>

class App;
class SdlWindow;

// Gives a freshly built engine its renderer, audio and video back-ends, before the first
// scene: a desktop app draws into the window the runner opened, plays real sound and decodes
// clips; a headless app gets an offscreen renderer that draws only when a screenshot is asked
// for, and clips that run in game time.
class RendererFactory {
  public:
    // The window the next desktop App draws into (null: none, desktop apps go offscreen).
    static void UseWindow(std::shared_ptr<SdlWindow> window);
    static std::shared_ptr<SdlWindow> window();

    static void Attach(App& app);
};
