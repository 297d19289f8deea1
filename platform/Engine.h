#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/AsyncOperation.h"
#include "platform/GameObject.h"
#include "platform/Routine.h"
#include "platform/Scene.h"

class Component;
class GameObject;
class IRenderer;
class KeyValueStore;
class Files;
class Random;
class LocalClock;
class Dispatcher;
class HttpClient;
class TweenManager;
class InputSystem;
class AudioSystem;
class Haptics;
class Toasts;

struct EngineOptions {
    std::string dataDir;  // private data folder; created when missing
    uint64_t seed = 0;    // the one seeded generator
    std::string now;      // "2026-12-16T13:00:00" fixes the local clock; empty: real
    double fixedDeltaTime = 1.0 / 60.0;
    bool headless = true;
};

// The frame loop and the owner of everything a running app has: scenes, the routine and
// tween schedulers, input, store, files, random, clock, dispatcher and HTTP.
// One engine is current at a time; static facades (SceneManager, Time, ...) use it.
class Engine {
  public:
    explicit Engine(EngineOptions options);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* Current();

    using SceneBuilder = std::function<void()>;
    void RegisterScene(int buildIndex, const std::string& name, SceneBuilder builder);
    // Loads the scene at once (used at start-up; inside a frame, use SceneManager).
    bool StartScene(int buildIndex);
    bool StartScene(const std::string& name);
    bool HasScene(const std::string& name) const;

    // One frame. Headless: fixed step. Desktop passes the measured real time.
    void Step();
    void Step(double realDeltaTime);
    void StepFrames(int n);
    void StepSeconds(double seconds);

    void Pause(bool paused);
    bool IsPaused() const { return paused_; }
    // Quit hooks, store flush, scenes torn down. Idempotent.
    void Quit();
    bool HasQuit() const { return quit_; }
    void RequestQuit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }

    const EngineOptions& options() const { return options_; }
    bool headless() const { return options_.headless; }

    KeyValueStore& store() { return *store_; }
    Files& files() { return *files_; }
    Random& random() { return *random_; }
    LocalClock& clock() { return *clock_; }
    Dispatcher& dispatcher() { return *dispatcher_; }
    HttpClient& http() { return *http_; }
    TweenManager& tweens() { return *tweens_; }
    InputSystem& input() { return *input_; }
    AudioSystem& audio() { return *audio_; }
    Haptics& haptics() { return *haptics_; }
    Toasts& toasts() { return *toasts_; }
    RoutineScheduler& routines() { return routines_; }

    void SetRenderer(std::unique_ptr<IRenderer> renderer);
    IRenderer* renderer() const { return renderer_.get(); }

    Scene* activeScene() const { return active_.get(); }
    Scene* persistentScene() const { return persistent_.get(); }
    // Draw order: the active scene's roots first, then the persistent ones.
    std::vector<Scene*> loadedScenes() const;
    void ForEachRoot(const std::function<void(GameObject*)>& fn) const;

    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (Scene* s : loadedScenes())
            for (auto& root : s->roots())
                if (auto* t = FindIn<T>(root.get(), includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;

    // Scene loading (SceneManager forwards here).
    void LoadScene(int buildIndex);
    void LoadScene(const std::string& name);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);

    // Run once when the app quits (after the quit hooks): managers' static instances reset.
    void AddQuitListener(std::function<void()> fn) { quitListeners_.push_back(std::move(fn)); }

    int targetFrameRate = 60;
    int vSyncCount = 1;

    size_t componentCount() const { return liveComponents_; }

  private:
    friend class GameObject;
    friend class Component;

    struct SceneEntry {
        int buildIndex;
        std::string name;
        SceneBuilder builder;
    };

    template <class T>
    static T* FindIn(GameObject* go, bool includeInactive);

    void OnComponentAttached(Component* c);
    void ActivateComponent(Component* c);
    void DeactivateComponent(Component* c);
    void RequestDestroy(GameObject* go);
    void RequestDestroy(Component* c);
    void DestroyNow(GameObject* go);
    void DestroyComponentNow(Component* c);
    void ForgetDestroyed();
    void RunPendingStarts();
    void RunUpdates();
    void ProcessDestroys();
    void ProcessSceneSwitch();
    void SwitchTo(const SceneEntry& entry);
    const SceneEntry* FindEntry(int buildIndex) const;
    const SceneEntry* FindEntry(const std::string& name) const;
    void UnloadScene(std::shared_ptr<Scene>& scene);
    void MoveToPersistent(GameObject* root);
    Scene* SceneForNewRoot() const;

    EngineOptions options_;
    std::unique_ptr<Files> files_;
    std::unique_ptr<KeyValueStore> store_;
    std::unique_ptr<Random> random_;
    std::unique_ptr<LocalClock> clock_;
    std::unique_ptr<Dispatcher> dispatcher_;
    std::unique_ptr<HttpClient> http_;
    std::unique_ptr<TweenManager> tweens_;
    std::unique_ptr<InputSystem> input_;
    std::unique_ptr<AudioSystem> audio_;
    std::unique_ptr<Haptics> haptics_;
    std::unique_ptr<Toasts> toasts_;
    std::unique_ptr<IRenderer> renderer_;
    RoutineScheduler routines_;

    std::vector<SceneEntry> scenes_;
    std::shared_ptr<Scene> active_;
    std::shared_ptr<Scene> persistent_;
    Scene* building_ = nullptr;  // scene whose builder is running: hooks wait until it ends

    // Every component in creation order; entries of destroyed ones are nulled, then compacted.
    std::vector<Component*> components_;
    size_t liveComponents_ = 0;
    uint64_t nextCreationOrder_ = 1;
    // The components whose class has per-frame work, in creation order (see AddComponent).
    std::vector<Component*> updaters_;
    std::vector<Component*> pendingAwake_;
    std::vector<Component*> pendingStart_;
    std::vector<std::weak_ptr<Object>> destroyQueue_;

    std::optional<SceneEntry> pendingSwitch_;
    std::shared_ptr<AsyncOperation> pendingAsync_;
    std::optional<SceneEntry> asyncEntry_;

    std::vector<std::function<void()>> quitListeners_;
    bool paused_ = false;
    bool quit_ = false;
    bool quitRequested_ = false;
    bool inFrame_ = false;
    std::chrono::steady_clock::time_point lastFrameWall_;
};

template <class T>
T* Engine::FindIn(GameObject* go, bool includeInactive) {
    return go->GetComponentInChildren<T>(includeInactive);
}

template <class T>
std::vector<T*> Engine::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (Scene* s : loadedScenes())
        for (auto& root : s->roots()) root->GetComponentsInChildren<T>(out, includeInactive);
    return out;
}
