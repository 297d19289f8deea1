#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/lib/AppOptions.h"

class App;
class ContentServer;
class Engine;
class GameObject;
struct LogLine;

// Random play for soak runs (`glyphie --headless --monkey SEED --frames N`). From its seed it
// taps controls and random points, mashes buttons, drags, presses the back key, sends the app
// to the background, switches the network and the content server's answers, changes the ad
// fill, walks through every scene and restarts the app, on a fresh data folder (or the one
// given with --data-dir, as it is). It fails on a crash or exception, a frame that does not
// return, an error-level log line the app does not write as progress, or a screen left
// without any touchable control once it has settled. The seed and the last actions are
// printed so that a failure can be replayed.
class Monkey {
  public:
    explicit Monkey(AppOptions options);
    ~Monkey();
    Monkey(const Monkey&) = delete;
    Monkey& operator=(const Monkey&) = delete;

    // 0 when the whole run passed.
    int Run();

    // Error-level lines of normal play: the app's progress markers, and the duplicate Master
    // of a later entry into "Story".
    static bool IsProgressLine(const LogLine& line);
    // Active, visible controls that a touch at their centre reaches.
    static std::vector<GameObject*> TappableControls(Engine& engine);
    // Some control takes a touch somewhere: one of the above, or a grid of points over the
    // screen that finds one.
    static bool AnyTouchableControl(Engine& engine);
    // The views on screen: the scene, and every root with the views shown on it.
    static std::string ShownViews(Engine& engine);
    // Whether some way out of the views on screen works: a tap on one of the controls, or the
    // back key, that leads to other views. `step` runs one frame; each try gets `framesPerTry`.
    static bool FindWayOut(Engine& engine, const std::function<void()>& step, int framesPerTry,
                           std::string* tried = nullptr);

  private:
    bool Launch();
    void Step();
    void Act();
    void Fail(const std::string& why);
    void Note(const std::string& action);

    void Tap(float x, float y);
    void TapPoint();
    void TapControl();
    void Mash();
    void Drag();
    void BackKey();
    void Background();
    void FlipNetwork();
    void FlipAds();
    void JumpScene();
    void Restart();
    void ApplyKnobs();

    void CheckControls();
    void CheckWayOut();
    void ScanLog();
    std::string SceneName();

    int Pick(int lo, int hi);  // lo..hi inclusive
    Engine& engine();

    AppOptions options_;
    uint64_t seed_;
    uint64_t frames_;
    std::mt19937_64 rng_;
    std::string dataDir_;
    bool ownsDataDir_ = false;
    std::unique_ptr<ContentServer> server_;
    std::unique_ptr<App> app_;
    std::string now_;  // the local time a restart starts at

    uint64_t frame_ = 0;
    uint64_t nextAction_ = 0;
    size_t logPos_ = 0;
    std::string lastViews_;
    uint64_t viewsSince_ = 0;
    bool settling_ = false;  // no control was found: only time passes until one shows
    uint64_t settleSince_ = 0;
    uint64_t longestSettle_ = 0;  // frames
    std::string failure_;

    // What the monkey has switched, applied again after every restart.
    bool online_ = true;
    int serverFault_ = 0;       // ContentServer::Fault
    std::map<int, int> fills_;  // AdSlot -> AdFill

    std::map<std::string, int> counts_;
    std::set<std::string> scenes_;
    std::set<std::string> tapped_;  // paths of the controls tapped
    std::deque<std::string> trail_;
    std::atomic<uint64_t> progress_{0};
};
