#pragma once

#include <yaml-cpp/yaml.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/lib/App.h"
#include "app/lib/AppOptions.h"
#include "platform/Math.h"

class GameObject;
class Engine;

// Runs a flow: a YAML list of one-key steps against a headless app. Prints one line a step
// and ends with "flow passed: N steps" or "flow failed at step K: <why>".
class FlowRunner {
  public:
    // A step or knob handler returns an empty string on success, else why it failed.
    using Handler = std::function<std::string(FlowRunner&, const YAML::Node&)>;

    explicit FlowRunner(AppOptions base);
    ~FlowRunner();

    int RunFile(const std::string& path);
    int RunText(const std::string& yaml);

    // Extension points for later layers: new steps and `set:` knobs.
    static void RegisterStep(const std::string& name, Handler handler);
    static void RegisterKnob(const std::string& name, Handler handler);
    // Runs after every launch and restart, before the first frame (knobs that must survive).
    void AddLaunchHook(std::function<void(App&)> hook) { launchHooks_.push_back(std::move(hook)); }

    App& app() { return *app_; }
    // What every later launch and restart starts with; knobs that must hold across them set
    // it as well as the running app.
    AppOptions& options() { return base_; }
    Engine& engine();
    const std::string& dataDir() const { return dataDir_; }

    // `scene`: start straight in that scene (development scenes, focused flows).
    std::string Launch(bool fresh, const std::string& scene = "");
    std::string Restart();
    void StepFrames(int n);
    void StepSeconds(double s);

    // Object paths: names separated by '/', each an ancestor of the next.
    std::vector<GameObject*> FindAll(const std::string& path) const;
    GameObject* FindOne(const std::string& path, std::string* error) const;
    static bool IsShown(const GameObject* go);
    static bool IsHidden(const GameObject* go);
    bool IsTappable(GameObject* go) const;
    // Empty when a touch at the centre of `go` would reach it, else what is there instead.
    std::string WhyNotTappable(GameObject* go) const;
    // Down and up at the centre of `go`, whatever the touch reaches there.
    void TapAt(GameObject* go, double holdSeconds = 0);
    // Down and up at a point of the reference space.
    void TapAt(Vector2 point, double holdSeconds = 0);

  private:
    std::string RunStep(const std::string& name, const YAML::Node& value, std::string* summary);
    std::string Condition(const YAML::Node& cond, bool* holds);
    static std::map<std::string, Handler>& Steps();
    static std::map<std::string, Handler>& Knobs();

    AppOptions base_;
    std::string dataDir_;
    bool ownsDataDir_ = false;
    std::unique_ptr<App> app_;
    size_t logStart_ = 0;
    std::string launchScene_;  // a restart starts the way the last launch did
    std::vector<std::function<void(App&)>> launchHooks_;
};
