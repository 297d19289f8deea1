/*
 * Runs the app's "Story" scene for the lesson tests and gives them short ways to step it, serve
 * clips to it and inspect the result. SetUp() launches the app, calls BeforeFirstFrame() and steps
 * one frame, after which `vm` points at the scene's VideoManager. Tests that download call Serve()
 * next, then start clips through `vm` and wait with StepUntil(). The data folder and the server
 * belong to the fixture and not to the app, so both outlive a second Launch().
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/lib/App.h"
#include "app/lib/AppOptions.h"
#include "lessons/ClipCache.h"
#include "lessons/VideoManager.h"
#include "platform/Engine.h"
#include "platform/Files.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/video/VideoPlayer.h"
#include "testkit/server/ContentServer.h"
#include "unit/util/TempDir.h"

// The real "Story" scene of the app, headless, on a fresh data folder, one frame in. Serve()
// puts the pack's server folder on loopback and points the player at it.
class StoryFixture : public ::testing::Test {
  protected:
    static std::string Assets() { return std::string(GLYPHIE_SOURCE_DIR) + "/assets"; }
    static std::string ServerFile(const std::string& name) { return Assets() + "/server/" + name; }
    // Entries of the data folder that belong to a clip (the clip itself or a side file).
    std::vector<std::string> FilesOf(const std::string& name) {
        std::vector<std::string> out;
        // Matches by prefix, so a side file whose name is the clip's name plus a suffix is found
        // too.
        for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
            if (e.path().filename().string().rfind(name, 0) == 0)
                out.push_back(e.path().filename().string());
        return out;
    }
    // The cached clip is the server's file, byte for byte.
    bool CachedWhole(const std::string& name) {
        return Files::ReadAllBytes(ClipCache::PathOf(name)) ==
               Files::ReadAllBytes(ServerFile(name));
    }

    void SetUp() override {
        Log::SetStderr(false);
        // Taken before the launch, so Logged() sees start-up messages but none from earlier tests.
        logStart = Log::MemorySize();
        Launch();
    }
    void TearDown() override {
        // The app goes before the server, so the server is still there while the app shuts down.
        if (app) app->Quit();
        app.reset();
        server.reset();
        Log::SetStderr(true);
    }

    // Can be called again within a test to restart the app: the same data folder is used, so what
    // was saved there is found again. Pointers into the old app, `vm` included, are stale until
    // this returns.
    void Launch() {
        if (app) app->Quit();
        app.reset();
        AppOptions o;
        o.headless = true;
        o.dataDir = dir.Path();
        o.content = Assets();
        o.scene = "Story";
        // A fixed seed makes random draws repeat from run to run.
        o.seed = 7;
        o.seedGiven = true;
        app = std::make_unique<App>(o);
        std::string error;
        ASSERT_TRUE(app->Start(&error)) << error;
        BeforeFirstFrame();
        engine().Step();
        vm = VideoManager::instance.get();
        ASSERT_NE(vm, nullptr);
        // A relaunch creates a new VideoManager, which has to be pointed at the running server
        // again.
        if (server) vm->videoURL = server->BaseUrl();
    }
    // Hook for settings that must hold before the scene's first frame, such as going offline. The
    // engine is up, but `vm` is not yet set for this launch.
    virtual void BeforeFirstFrame() {}

    void Serve(ContentServer::Fault fault = ContentServer::Fault::None) {
        server = std::make_unique<ContentServer>(Assets() + "/server");
        ASSERT_GT(server->Start(0), 0);
        server->SetFault(fault);
        vm->videoURL = server->BaseUrl();
    }
    // Counts exact path matches; needs Serve() first, as `server` is null until then.
    size_t Requests(const std::string& name) const {
        size_t n = 0;
        for (const auto& p : server->RequestedPaths()) n += p == "/" + name ? 1 : 0;
        return n;
    }

    Engine& engine() { return app->engine(); }
    KeyValueStore& store() { return app->engine().store(); }
    VideoPlayer& player() { return *vm->videoPlayer; }
    void Seconds(double s) { engine().StepSeconds(s); }
    void Frames(int n) { engine().StepFrames(n); }
    // Steps frames until `done` holds; false after `timeout` seconds of frames.
    bool StepUntil(const std::function<bool()>& done, double timeout = 20) {
        // Counts 60 frames to the second, so a timeout of 2 allows 120 steps. The condition is
        // tested before each step and once more after the last.
        for (int i = 0; i < static_cast<int>(timeout * 60); ++i) {
            if (done()) return true;
            engine().Step();
        }
        return done();
    }
    bool Logged(const std::string& text) const { return Log::Contains(text, logStart); }
    bool CoverShown() const { return vm->popup && vm->popup->activeSelf(); }
    bool ProgressShown() const { return vm->progressPopup && vm->progressPopup->activeSelf(); }
    bool PlaysFile(const std::string& name) {
        // A clip played from any source other than its cached file does not count.
        return player().isPlaying() && player().source == VideoSource::Url &&
               player().url == ClipCache::PathOf(name);
    }

    // Declared first and so destroyed last, after the server and the app that use it.
    TempDir dir;
    std::unique_ptr<ContentServer> server;
    std::unique_ptr<App> app;
    // Not owned: it belongs to the running app's scene.
    VideoManager* vm = nullptr;
    size_t logStart = 0;
};
