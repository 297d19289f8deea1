#pragma once

#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "app/lib/AppOptions.h"

class Engine;
class ContentPack;
class FolderLock;
class Settings;
class StrokeSet;

// One run of the app: the engine with its scenes, started in the first scene (or the one
// asked for). The flow runner creates a new App for every launch and restart.
class App {
  public:
    explicit App(AppOptions options);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Takes the data folder (creating it when missing) for this app until Quit; false with a
    // one-line message naming the folder when another app holds it. Start does it when it has
    // not been done; the desktop does it first, so a second copy opens no window.
    bool HoldDataFolder(std::string* error);
    // Starts reading and checking the content pack and settings on a thread of their own, for
    // Start to take up (the desktop opens its window meanwhile); Start reports their faults.
    void LoadContentAhead();
    // Waits until that reading is done (nothing when it was not started).
    void AwaitContentAhead();
    // The files of the pictures the first scene draws, once the content folder is known (after
    // LoadContentAhead); none when a scene was named to start in.
    std::vector<std::string> FirstScenePictureFiles() const;
    // Where the texts of a run's first frame are noted for the next run to draw ahead.
    std::string FirstFrameTextsFile() const;
    // Builds the engine and loads the first scene; false with a message when it cannot (the
    // data folder held by another app among others).
    bool Start(std::string* error);
    Engine& engine() { return *engine_; }
    const AppOptions& options() const { return options_; }
    const std::string& contentDir() const { return contentDir_; }
    // The checked content pack and settings, alive for the whole run.
    const ContentPack& content() const { return *content_; }
    std::shared_ptr<const ContentPack> contentShared() const { return content_; }
    const Settings& settings() const { return *settings_; }
    // The letters' stroke data, read and checked when first asked for (only the drawing area
    // uses it, so start-up does not wait for it); a faulty letter is left out, never null.
    std::shared_ptr<const StrokeSet> strokes() const;
    // The content server's base address: the settings file's "url", or --content-url.
    const std::string& contentUrl() const { return contentUrl_; }
    // Points the app at another content server: every global state built from now on is
    // handed this address (one built already keeps its own).
    void SetContentUrl(std::string url) { contentUrl_ = std::move(url); }

    // Headless: runs `frames` frames (or until the app asks to quit).
    void RunFrames(int frames);
    // Quit hooks, store flushed, engine gone and the data folder let go (a restart may take it).
    void Quit();

    // Where the content pack is: the option, or "assets" near the executable or here.
    static std::string FindContentDir(const std::string& option);

  private:
    bool LoadContentAndSettings(std::string* error);
    std::string DataDir() const;

    AppOptions options_;
    std::string contentDir_;
    std::string contentUrl_;
    // Declared before the engine: records of the pack are referenced by scene objects.
    std::shared_ptr<ContentPack> content_;
    std::shared_ptr<Settings> settings_;
    mutable std::shared_ptr<const StrokeSet> strokes_;
    // Before the engine: it is let go of only after the engine's last write.
    std::unique_ptr<FolderLock> lock_;
    std::unique_ptr<Engine> engine_;
    // Last: waits for the reading ahead, which uses the members above, when the app goes.
    std::string contentAheadError_;
    std::future<bool> contentAhead_;
};
