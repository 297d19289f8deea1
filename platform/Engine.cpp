/*
 * Steps a running app frame by frame and takes its components from attachment through waking,
 * starting and updating to destruction. During a frame, destroy and scene-load requests are only
 * recorded; Step carries them out after rendering, so the hooks that run before keep working on
 * live objects. Scenes own their objects through shared pointers, while the component lists here
 * hold raw ones, so ForgetDestroyed has to purge those lists before dying objects are released.
 * Components attached while a scene builder runs are held in pendingAwake_ until the whole scene
 * exists.
 */
#include "platform/Engine.h"

#include <algorithm>
#include <thread>

#include "platform/Dispatcher.h"
#include "platform/Files.h"
#include "platform/Haptics.h"
#include "platform/HttpClient.h"
#include "platform/IRenderer.h"
#include "platform/KeyValueStore.h"
#include "platform/LocalClock.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/Toasts.h"
#include "platform/audio/AudioSystem.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/InputSystem.h"
#include "platform/ui/RectTransform.h"

namespace {
Engine* g_current = nullptr;
}

Engine* Engine::Current() {
    return g_current;
}

Engine::Engine(EngineOptions options) : options_(std::move(options)) {
    // Set before the subsystems exist, so Current() already answers while they are constructed,
    // but the accessors must not be used for members not yet built.
    g_current = this;
    Time::Reset();
    if (options_.dataDir.empty()) options_.dataDir = Files::DefaultDataDir();
    files_ = std::make_unique<Files>(options_.dataDir);
    store_ = std::make_unique<KeyValueStore>(files_->PathOf("prefs.json"));
    random_ = std::make_unique<Random>(options_.seed);
    clock_ = std::make_unique<LocalClock>();
    if (!options_.now.empty()) {
        if (auto t = LocalClock::ParseIso(options_.now))
            clock_->SetFixed(*t);
        else
            Log::Error("--now: not a local date and time (2026-12-16T13:00:00): " + options_.now);
    }
    dispatcher_ = std::make_unique<Dispatcher>();
    http_ = std::make_unique<HttpClient>();
    tweens_ = std::make_unique<TweenManager>();
    input_ = std::make_unique<InputSystem>();
    audio_ = std::make_unique<AudioSystem>();
    haptics_ = std::make_unique<Haptics>();
    toasts_ = std::make_unique<Toasts>();
    // Never goes through SwitchTo, so its roots outlive scene changes; only Quit unloads it.
    persistent_ = std::make_shared<Scene>(-1, "DontDestroyOnLoad");
    lastFrameWall_ = std::chrono::steady_clock::now();
}

Engine::~Engine() {
    // Tears the scenes down while the subsystems their hooks may use still exist; does nothing if
    // the app has already quit.
    Quit();
    renderer_.reset();
    routines_.Clear();
    if (g_current == this) g_current = nullptr;
}

void Engine::RegisterScene(int buildIndex, const std::string& name, SceneBuilder builder) {
    scenes_.push_back({buildIndex, name, std::move(builder)});
}

// The first match wins when numbers repeat. The pointer leads into scenes_ and goes stale when
// RegisterScene grows the vector, so callers copy the entry before running a builder.
const Engine::SceneEntry* Engine::FindEntry(int buildIndex) const {
    for (auto& e : scenes_)
        if (e.buildIndex == buildIndex) return &e;
    return nullptr;
}

const Engine::SceneEntry* Engine::FindEntry(const std::string& name) const {
    for (auto& e : scenes_)
        if (e.name == name) return &e;
    return nullptr;
}

bool Engine::HasScene(const std::string& name) const {
    return FindEntry(name) != nullptr;
}

bool Engine::StartScene(int buildIndex) {
    const SceneEntry* e = FindEntry(buildIndex);
    if (!e) {
        Log::Error("Scene number " + std::to_string(buildIndex) + " is not registered");
        return false;
    }
    SceneEntry copy = *e;
    SwitchTo(copy);
    ProcessDestroys();
    return true;
}

bool Engine::StartScene(const std::string& name) {
    const SceneEntry* e = FindEntry(name);
    if (!e) {
        Log::Error("Scene '" + name + "' is not registered");
        return false;
    }
    SceneEntry copy = *e;
    SwitchTo(copy);
    ProcessDestroys();
    return true;
}

void Engine::SetRenderer(std::unique_ptr<IRenderer> renderer) {
    renderer_ = std::move(renderer);
}

std::vector<Scene*> Engine::loadedScenes() const {
    std::vector<Scene*> out;
    if (active_) out.push_back(active_.get());
    if (persistent_) out.push_back(persistent_.get());
    return out;
}

void Engine::ForEachRoot(const std::function<void(GameObject*)>& fn) const {
    for (Scene* s : loadedScenes()) {
        auto roots = s->roots();  // a callback may add roots
        for (auto& r : roots)
            if (!r->destroyed_) fn(r.get());
    }
}

Scene* Engine::SceneForNewRoot() const {
    if (building_) return building_;
    if (active_) return active_.get();
    return persistent_.get();
}

// ---- component lifecycle ----

void Engine::OnComponentAttached(Component* c) {
    c->creationOrder_ = nextCreationOrder_++;
    components_.push_back(c);
    if (c->updates_) updaters_.push_back(c);
    ++liveComponents_;
    if (building_) {
        pendingAwake_.push_back(c);
        return;
    }
    if (c->gameObject()->activeInHierarchy()) ActivateComponent(c);
}

// Repeated calls do no harm: awoken_, enabledCalled_ and startQueued_ keep a hook from running or
// being queued twice. Awake runs even on a disabled component, whereas OnEnable and Start need it
// enabled on an active object.
void Engine::ActivateComponent(Component* c) {
    if (c->destroyed_ || (building_ && !c->awoken_)) return;
    if (!c->awoken_) {
        c->awoken_ = true;
        c->Awake();
    }
    // Awake may have destroyed or disabled the component, or a nested call may have enabled it
    // already, so the state is read again.
    if (c->destroyed_ || !c->enabled_ || c->enabledCalled_) return;
    if (!c->gameObject()->activeInHierarchy()) return;
    c->enabledCalled_ = true;
    c->OnEnable();
    if (!c->started_ && !c->startQueued_) {
        c->startQueued_ = true;
        pendingStart_.push_back(c);
    }
}

void Engine::DeactivateComponent(Component* c) {
    // Disabling just the component leaves its routines running; they stop when its object is no
    // longer active in the hierarchy.
    if (!c->gameObject()->activeInHierarchy()) routines_.StopAllOf(c);
    if (!c->enabledCalled_) return;
    c->enabledCalled_ = false;
    c->OnDisable();
}

void Engine::RunPendingStarts() {
    // Repeats until nothing is queued: if A's Start adds an enabled B to an active object, B lands
    // in the emptied list, starts in the second pass and gets its Update in this same frame.
    while (!pendingStart_.empty()) {
        std::vector<Component*> batch;
        batch.swap(pendingStart_);
        for (Component* c : batch) {
            // Cleared before the checks, or a component found inactive here could never be queued
            // again.
            c->startQueued_ = false;
            if (c->destroyed_ || c->started_) continue;
            if (!c->isActiveAndEnabled()) continue;  // re-queued when enabled again
            c->started_ = true;
            c->Start();
        }
    }
}

void Engine::RunUpdates() {
    // Components added by an Update wait for the next frame (they have not started yet).
    const size_t n = updaters_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = updaters_[i];
        // Only destroyed_ counts: a component whose destruction was requested earlier in the frame
        // still updates.
        if (c->started_ && !c->destroyed_ && c->enabled_ && c->gameObject()->activeInHierarchy())
            c->Update();
    }
}

// ---- destruction ----

void Engine::RequestDestroy(GameObject* go) {
    // The whole subtree is flagged at once but only its top is queued, because DestroyNow takes
    // the descendants along. A later request for one of them returns here.
    if (go->destroyRequested_ || go->destroyed_) return;
    std::vector<GameObject*> stack{go};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        g->destroyRequested_ = true;
        for (auto& c : g->components_) c->destroyRequested_ = true;
        for (auto& ch : g->children_) stack.push_back(ch.get());
    }
    destroyQueue_.push_back(go->weak_from_this());
}

void Engine::RequestDestroy(Component* c) {
    if (c->destroyRequested_ || c->destroyed_) return;
    if (static_cast<const void*>(c) == static_cast<const void*>(c->gameObject()->rectTransform())) {
        Log::Error("Can't remove RectTransform from '" + c->name() + "'");
        return;
    }
    c->destroyRequested_ = true;
    // Layout looks past a component on its way out.
    if (c->role() == Component::Role::LayoutGroup || c->role() == Component::Role::SizeFitter)
        c->gameObject()->rectTransform()->MarkLayoutDirty();
    destroyQueue_.push_back(c->weak_from_this());
}

// Hooks come in pairs: OnDisable only after an OnEnable, OnDestroy only after an Awake. destroyed_
// is set last, so both hooks still see a component that counts as alive.
void Engine::DestroyComponentNow(Component* c) {
    if (c->destroyed_) return;
    if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->OnDisable();
    }
    if (c->awoken_) c->OnDestroy();
    routines_.StopAllOf(c);
    c->destroyed_ = true;
}

void Engine::DestroyNow(GameObject* go) {
    if (go->destroyed_) return;
    // Gathered up front so that hooks changing the hierarchy cannot disturb the walk. Children are
    // pushed in reverse to come out in order: a root with A (holding A1) and B gives root, A, A1,
    // B.
    std::vector<GameObject*> order;
    std::vector<GameObject*> stack{go};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        order.push_back(g);
        for (auto it = g->children_.rbegin(); it != g->children_.rend(); ++it)
            stack.push_back(it->get());
    }
    for (GameObject* g : order) {
        g->destroyRequested_ = true;
        std::vector<Component*> comps;
        for (auto& c : g->components_) comps.push_back(c.get());
        for (Component* c : comps) {
            c->destroyRequested_ = true;
            DestroyComponentNow(c);
        }
        g->destroyed_ = true;
    }
}

void Engine::ProcessDestroys() {
    // Keeps the removed objects alive until ForgetDestroyed has cleared the raw pointers to them.
    std::vector<std::shared_ptr<Object>> graveyard;
    while (!destroyQueue_.empty()) {
        std::vector<std::weak_ptr<Object>> batch;
        batch.swap(destroyQueue_);
        for (auto& w : batch) {
            auto obj = w.lock();
            if (!obj || obj->destroyed_) continue;
            if (auto* go = dynamic_cast<GameObject*>(obj.get())) {
                DestroyNow(go);
                auto& list = go->parent_ ? go->parent_->children_ : go->scene_->roots_;
                auto it =
                    std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == go; });
                if (it != list.end()) {
                    graveyard.push_back(*it);
                    list.erase(it);
                }
                // A group that stacked it closes the gap.
                if (go->parent_ && go->parent_->rect_) go->parent_->rect_->MarkLayoutDirty();
            } else if (auto* c = dynamic_cast<Component*>(obj.get())) {
                DestroyComponentNow(c);
                auto& list = c->gameObject()->components_;
                auto it =
                    std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; });
                if (it != list.end()) {
                    graveyard.push_back(*it);
                    list.erase(it);
                }
            }
        }
    }
    if (graveyard.empty()) return;
    ForgetDestroyed();
    graveyard.clear();
}

void Engine::ForgetDestroyed() {
    // Runs while the dying objects are still alive, so their flags can be read.
    auto dead = [](Component* c) { return c->destroyed_; };
    size_t before = components_.size();
    std::erase_if(components_, dead);
    liveComponents_ -= before - components_.size();
    std::erase_if(updaters_, dead);
    std::erase_if(pendingStart_, dead);
    std::erase_if(pendingAwake_, dead);
}

// Takes active_ or persistent_ by reference, and the member becomes null only at the end, so hooks
// still find the scene loaded during teardown.
void Engine::UnloadScene(std::shared_ptr<Scene>& scene) {
    if (!scene) return;
    auto roots = scene->roots_;
    for (auto& r : roots) DestroyNow(r.get());
    // Hooks of dying objects may have queued more destruction elsewhere.
    ProcessDestroys();
    // Needed even after ProcessDestroys, which returns early when it removed nothing, while
    // DestroyNow above has flagged components that are still listed.
    ForgetDestroyed();
    // Both lists own the roots, so the objects go only when the two are cleared, ahead of the
    // Scene they point to.
    scene->roots_.clear();
    roots.clear();
    scene.reset();
}

void Engine::MoveToPersistent(GameObject* root) {
    Scene* from = root->scene_;
    if (!from || from == persistent_.get()) return;
    auto it = std::find_if(from->roots_.begin(), from->roots_.end(),
                           [&](auto& p) { return p.get() == root; });
    // A child object is not in its scene's roots and stays where it is.
    if (it == from->roots_.end()) return;
    auto keep = *it;
    from->roots_.erase(it);
    persistent_->roots_.push_back(keep);
    root->SetSceneRecursive(persistent_.get());
}

// ---- scenes ----

void Engine::SwitchTo(const SceneEntry& entry) {
    UnloadScene(active_);
    active_ = std::make_shared<Scene>(entry.buildIndex, entry.name);
    building_ = active_.get();
    if (entry.builder) entry.builder();
    building_ = nullptr;
    std::vector<Component*> awake;
    awake.swap(pendingAwake_);
    // Runs after building_ is cleared, since ActivateComponent refuses to wake anything during a
    // build. Components on inactive objects are passed over and wake when a later activation
    // reaches them.
    for (Component* c : awake)
        if (!c->destroyed_ && c->gameObject()->activeInHierarchy()) ActivateComponent(c);
}

void Engine::LoadScene(int buildIndex) {
    const SceneEntry* e = FindEntry(buildIndex);
    if (!e) {
        Log::Error("Scene number " + std::to_string(buildIndex) +
                   " couldn't be loaded: not registered");
        return;
    }
    // Only recorded; ProcessSceneSwitch acts on it at the end of a frame. A second call replaces
    // the first, and a waiting async load is dropped.
    pendingSwitch_ = *e;
    pendingAsync_.reset();
}

void Engine::LoadScene(const std::string& name) {
    const SceneEntry* e = FindEntry(name);
    if (!e) {
        Log::Error("Scene '" + name + "' couldn't be loaded: not registered");
        return;
    }
    pendingSwitch_ = *e;
    pendingAsync_.reset();
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(int buildIndex) {
    auto op = std::make_shared<AsyncOperation>();
    const SceneEntry* e = FindEntry(buildIndex);
    if (!e) {
        Log::Error("Scene number " + std::to_string(buildIndex) +
                   " couldn't be loaded: not registered");
        return op;  // stays at 0: nothing to activate
    }
    pendingAsync_ = op;
    asyncEntry_ = *e;
    return op;
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    const SceneEntry* e = FindEntry(name);
    if (!e) {
        Log::Error("Scene '" + name + "' couldn't be loaded: not registered");
        return op;
    }
    pendingAsync_ = op;
    asyncEntry_ = *e;
    return op;
}

void Engine::ProcessSceneSwitch() {
    if (pendingSwitch_) {
        SceneEntry e = std::move(*pendingSwitch_);
        // Emptied before SwitchTo so that a LoadScene from the new scene's Awake is kept for the
        // next frame.
        pendingSwitch_.reset();
        SwitchTo(e);
        return;
    }
    if (pendingAsync_) {
        // Loading itself takes one frame; then the load waits at exactly 0.9 until allowed.
        if (pendingAsync_->progress < 0.9f) pendingAsync_->progress = 0.9f;
        if (pendingAsync_->allowSceneActivation) {
            auto op = pendingAsync_;
            pendingAsync_.reset();
            SceneEntry e = std::move(*asyncEntry_);
            asyncEntry_.reset();
            SwitchTo(e);
            // Reported only after the switch, so the new scene's Awake hooks still see the
            // operation as unfinished.
            op->progress = 1.f;
            op->isDone = true;
        }
    }
}

// ---- frame loop ----

void Engine::Step() {
    Step(options_.fixedDeltaTime);
}

void Engine::StepFrames(int n) {
    for (int i = 0; i < n && !quit_; ++i) Step();
}

void Engine::StepSeconds(double seconds) {
    // Rounds to the nearest whole frame: at 1/60 s, 0.03 s is 1.8 frames, plus 0.5 makes 2.3,
    // which truncates to 2.
    int frames = static_cast<int>(seconds / options_.fixedDeltaTime + 0.5);
    StepFrames(frames);
}

void Engine::Step(double realDeltaTime) {
    if (quit_) return;
    inFrame_ = true;
    Time::Advance(realDeltaTime);
    clock_->Advance(realDeltaTime);
    // Posted actions and network polling come before the updates, which can act on their results
    // in this frame.
    dispatcher_->Drain();
    http_->Poll();
    input_->Process();
    RunPendingStarts();
    RunUpdates();
    routines_.Tick();
    tweens_->Tick(Time::deltaTime(), Time::unscaledDeltaTime());
    audio_->Tick(Time::deltaTime(), Time::unscaledDeltaTime());
    if (renderer_) renderer_->Render(*this);
    ProcessDestroys();
    // The pass above clears what this frame destroyed before any switch; the pass below takes
    // requests made by the new scene's waking components, whose Start runs next frame.
    ProcessSceneSwitch();
    ProcessDestroys();
    inFrame_ = false;

    // Headless time never outruns the network: while a transfer is in flight a frame lasts
    // at least its real length.
    auto now = std::chrono::steady_clock::now();
    if (options_.headless && http_->HasTransfersInFlight()) {
        auto due = lastFrameWall_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                        std::chrono::duration<double>(options_.fixedDeltaTime));
        if (now < due) {
            std::this_thread::sleep_until(due);
            // Counting from the due time instead of the actual wake-up keeps oversleeping from
            // adding up across frames.
            now = due;
        }
    }
    lastFrameWall_ = now;
}

void Engine::Pause(bool paused) {
    if (paused_ == paused || quit_) return;
    paused_ = paused;
    auto comps = components_;
    for (Component* c : comps)
        if (!c->destroyed_ && c->awoken_ && c->gameObject()->activeInHierarchy())
            c->OnApplicationPause(paused);
    // Comes after the hooks, so that what they stored is written too.
    if (paused) store_->Flush();
}

void Engine::Quit() {
    if (quit_) return;
    // Set before the hooks run, so a nested Quit returns at once and no further frame starts.
    quit_ = true;
    auto comps = components_;
    for (Component* c : comps)
        if (!c->destroyed_ && c->awoken_ && c->gameObject()->activeInHierarchy())
            c->OnApplicationQuit();
    store_->Flush();
    for (auto& fn : quitListeners_) fn();
    quitListeners_.clear();
    // The persistent scene goes last, so teardown hooks in the active scene can still reach its
    // objects.
    UnloadScene(active_);
    UnloadScene(persistent_);
    routines_.Clear();
    tweens_->KillAll();
}
