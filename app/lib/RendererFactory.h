#pragma once

#include <memory>

class App;
class SdlWindow;

// Gives a freshly built engine its renderer and audio back-end, before the first scene:
// a desktop app draws into the window the runner opened and plays real sound; a headless
// app gets an offscreen renderer that draws only when a screenshot is asked for.
class RendererFactory {
  public:
    // The window the next desktop App draws into (null: none, desktop apps go offscreen).
    static void UseWindow(std::shared_ptr<SdlWindow> window);
    static std::shared_ptr<SdlWindow> window();

    static void Attach(App& app);
};
