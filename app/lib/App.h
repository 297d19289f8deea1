#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/lib/AppOptions.h"

class Engine;

// One run of the app: the engine with its scenes, started in the first scene (or the one
// asked for). The flow runner creates a new App for every launch and restart.
class App {
  public:
    explicit App(AppOptions options);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Builds the engine and loads the first scene; false with a message when it cannot.
    bool Start(std::string* error);
    Engine& engine() { return *engine_; }
    const AppOptions& options() const { return options_; }
    const std::string& contentDir() const { return contentDir_; }

    // Headless: runs `frames` frames (or until the app asks to quit).
    void RunFrames(int frames);
    void Quit();

    // Where the content pack is: the option, or "assets" near the executable or here.
    static std::string FindContentDir(const std::string& option);

  private:
    AppOptions options_;
    std::string contentDir_;
    std::unique_ptr<Engine> engine_;
};
