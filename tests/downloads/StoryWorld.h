#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/lib/App.h"
#include "app/lib/AppOptions.h"
#include "content/ContentPack.h"
#include "content/GlobalState.h"
#include "content/VideoAsset.h"
#include "lessons/ClipCache.h"
#include "lessons/VideoManager.h"
#include "platform/Engine.h"
#include "platform/HttpClient.h"
#include "platform/Routine.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/video/VideoPlayer.h"

// The real app, headless, started straight in "Story" on a given data folder, its player
// pointed at a content server. Shared by the download runs and the child they kill.
class StoryWorld {
  public:
    static std::string Assets() { return std::string(GLYPHIE_SOURCE_DIR) + "/assets"; }
    static std::string ServerRoot() { return Assets() + "/server"; }

    ~StoryWorld() { Quit(); }

    bool Launch(const std::string& dataDir, const std::string& url, uint64_t seed,
                std::string* error) {
        Quit();
        AppOptions o;
        o.headless = true;
        o.dataDir = dataDir;
        o.content = Assets();
        o.scene = "Story";
        o.seed = seed;
        o.seedGiven = true;
        o.contentUrl = url;
        app_ = std::make_unique<App>(o);
        if (!app_->Start(error)) return false;
        engine().Step();
        url_ = url;
        Point(url);
        if (!vm()) {
            if (error) *error = "no letter-clip player in Story";
            return false;
        }
        return true;
    }
    void Quit() {
        if (app_) app_->Quit();
        app_.reset();
    }

    // The player (and the background downloader) fetch from `url` from now on.
    void Point(const std::string& url) {
        url_ = url;
        if (GlobalState* g = GlobalState::instance.get()) g->url = url;
        if (VideoManager* p = vm()) p->videoURL = url;
    }

    Engine& engine() { return app_->engine(); }
    App& app() { return *app_; }
    VideoManager* vm() const { return VideoManager::instance.get(); }
    const VideoData* Record(int index) const {
        return vm() && vm()->videoAsset ? vm()->videoAsset->GetData(index) : nullptr;
    }
    std::vector<VideoData> Records(const std::vector<int>& indices) const {
        std::vector<VideoData> out;
        for (int i : indices)
            if (const VideoData* r = Record(i)) out.push_back(*r);
        return out;
    }
    bool InScene(const std::string& name) {
        Scene* s = engine().activeScene();
        return s && s->name() == name;
    }
    // Loads a scene and steps until it is active; in "Story" the player is pointed again.
    bool GoTo(const std::string& name) {
        SceneManager::LoadScene(name);
        if (!StepUntil([&] { return InScene(name); }, 5)) return false;
        engine().Step();
        if (name == "Story") Point(url_);
        return true;
    }

    bool StepUntil(const std::function<bool()>& done, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            if (done()) return true;
            engine().Step();
        }
        return done();
    }
    // No routine of the player is fetching and no transfer is in flight.
    bool Quiet() {
        VideoManager* p = vm();
        const bool player =
            p && (p->downloadRoutine.IsRunning() || p->downloadVideoRoutine.IsRunning() ||
                  p->downloadFullRoutine.IsRunning());
        return !player && !engine().http().HasTransfersInFlight();
    }
    // Steps until quiet for `calm` frames in a row; false if that takes over `seconds`.
    bool Settle(double seconds, int calm = 10) {
        int quiet = 0;
        return StepUntil([&] { return (quiet = Quiet() ? quiet + 1 : 0) > calm; }, seconds);
    }
    bool PlaysFile(const std::string& name) {
        VideoManager* p = vm();
        if (!p || !p->videoPlayer) return false;
        VideoPlayer& player = *p->videoPlayer;
        return player.isPlaying() && player.source == VideoSource::Url &&
               player.url == ClipCache::PathOf(name);
    }

  private:
    std::unique_ptr<App> app_;
    std::string url_;
};
