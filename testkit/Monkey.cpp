/*
 * Plays the app headlessly with seeded random input and stops at the first thing that goes wrong.
 * Run() prepares the data folder, a content server and a watchdog thread, then loops: an action
 * when one is due, one frame, and now and then the checks. Frames go through Step(), which also
 * reads the new log lines and relaunches an app that has quit. Fail() records the failure in
 * failure_, after which Step() does nothing and the loops run out. Step() may replace or drop the
 * app, so the actions test app_ and fetch engine() again after it.
 */
#include "testkit/Monkey.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "app/lib/App.h"
#include "platform/Engine.h"
#include "platform/Files.h"
#include "platform/GameObject.h"
#include "platform/HttpClient.h"
#include "platform/LocalClock.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/services/local/LocalDevice.h"
#include "platform/services/local/LocalServices.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/InputSystem.h"
#include "platform/ui/KeyCode.h"
#include "platform/ui/PointerHandlers.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "testkit/server/ContentServer.h"

namespace fs = std::filesystem;

namespace {

// JumpScene() picks from these with the fixed range 0..4, so the range has to follow a change in
// their number.
constexpr const char* kScenes[] = {"Splash", "Main", "Story", "Album", "Game"};
// The touch area. Drag() repeats it as the literal bounds 1079 and 1919.
constexpr float kWidth = 1080, kHeight = 1920;
// The splash with its held load takes about 7 s without a control; a screen that has none
// for 30 s is a dead end.
constexpr uint64_t kSettleFrames = 30 * 60;
// Half a second at 60 frames a second. Looking for controls walks the whole object tree and casts
// a ray per candidate, too much work for every frame.
constexpr uint64_t kCheckEvery = 30;
// The same views for this long, whatever the monkey did, and it looks for a way out itself.
constexpr uint64_t kSameViewsFrames = 90 * 60;
// How long one try in the search for a way out may take to show other views: 1.5 s.
constexpr int kFramesPerWayOut = 90;
// Real time, unlike the limits above: a frame that hangs never moves the frame count.
constexpr auto kHang = std::chrono::seconds(60);
constexpr size_t kTrail = 40;
// Dates drive the notification plan: a fixed one gives every replay the same run.
constexpr const char* kNow = "2026-12-16T13:00:00";

// Guards the trail, which the watchdog thread reads while the main thread may be adding to it.
std::mutex& TrailMutex() {
    static std::mutex m;
    return m;
}

// A component a touch is meant for, and whether it takes touches now.
bool IsHandler(Component* c) {
    return dynamic_cast<IPointerClickHandler*>(c) || dynamic_cast<IPointerDownHandler*>(c);
}
// Buttons, toggles and sliders must also be interactable; for another kind of handler being
// enabled is enough.
bool TakesTouches(Component* c) {
    if (!c->enabled()) return false;
    if (auto* b = dynamic_cast<Button*>(c)) return b->IsInteractable();
    if (auto* t = dynamic_cast<Toggle*>(c)) return t->IsInteractable();
    if (auto* s = dynamic_cast<Slider*>(c)) return s->IsInteractable();
    return true;
}
// The object under a touch hands it to the first object from there upwards with a handler.
bool ControlTakes(GameObject* go) {
    for (auto& c : go->components())
        if (IsHandler(c.get()) && TakesTouches(c.get())) return true;
    return false;
}
// Unlike ControlTakes(), this counts a button that is not interactable: it still stops the touch
// from going further up, although it does nothing with it.
bool HasHandler(GameObject* go) {
    for (auto& c : go->components())
        if (c->enabled() && IsHandler(c.get())) return true;
    return false;
}
// Something almost faded out counts as gone, so the tail of a fade does not offer controls.
bool Visible(const GameObject* go) {
    return CanvasGroup::EffectiveAlpha(go) > 0.05f;
}

// Collects the active objects, parents before children. An inactive object cuts off its whole
// branch, so an inactive root leaves the list empty.
void Walk(GameObject* go, std::vector<GameObject*>& out) {
    if (go->IsDestroyed() || !go->activeInHierarchy()) return;
    out.push_back(go);
    for (auto& ch : go->children()) Walk(ch.get(), out);
}

// The folder the content server serves, or "" when content.json is missing, does not parse or has
// no "server" object. Run() takes "" as no server.
std::string ServerFolder(const std::string& contentDir) {
    auto text = Files::ReadAllBytes(contentDir + "/content.json");
    if (!text) return "";
    // With exceptions turned off, bad JSON comes back as a discarded value, tested on the next
    // line.
    auto doc = nlohmann::json::parse(*text, nullptr, false);
    if (doc.is_discarded() || !doc.contains("server") || !doc["server"].is_object()) return "";
    return contentDir + "/" + doc["server"].value("folder", "server");
}

}  // namespace

// A negative frame count stands for none given and becomes 200000.
Monkey::Monkey(AppOptions options)
    : options_(std::move(options)),
      seed_(options_.monkeySeed),
      frames_(options_.frames >= 0 ? static_cast<uint64_t>(options_.frames) : 200000),
      rng_(options_.monkeySeed) {}

// The app goes before the server whose address it was given. The data folder is removed only if
// Run() created it and nothing failed; after a failure it stays for inspection.
Monkey::~Monkey() {
    if (app_) app_->Quit();
    app_.reset();
    server_.reset();
    if (ownsDataDir_ && failure_.empty()) {
        // The overload with an error code keeps a failed removal from throwing out of the
        // destructor.
        std::error_code ec;
        fs::remove_all(dataDir_, ec);
    }
}

// The text is compared whole: if the app's wording changes, ScanLog() takes the line for a
// failure.
bool Monkey::IsProgressLine(const LogLine& line) {
    // Master is authored into "Story" and survives scene changes: every later entry into
    // "Story" brings a second one, which says so and removes itself.
    return line.marker ||
           line.text == "Another instance of Master is already exist! Destroying self...";
}

// Needs a running app. The reference dies with that app, so it must not be kept across a relaunch.
Engine& Monkey::engine() {
    return app_->engine();
}

// The monkey's random choices all draw from the one generator here, so adding, removing or
// reordering a call changes what a given seed plays from there on. The standard leaves the
// distribution's algorithm open, so another standard library may play a seed differently.
int Monkey::Pick(int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(rng_);
}

// The first word is the key for the summary's counts: "tap-point 5,9" counts under "tap-point",
// and "back", with no space, under the whole text.
void Monkey::Note(const std::string& action) {
    ++counts_[action.substr(0, action.find(' '))];
    std::lock_guard lock(TrailMutex());
    trail_.push_back("frame " + std::to_string(frame_) + ": " + action);
    if (trail_.size() > kTrail) trail_.pop_front();
}

// Keeps the first reason only; later ones may just follow from it.
void Monkey::Fail(const std::string& why) {
    if (failure_.empty()) failure_ = why;
}

std::string Monkey::SceneName() {
    Scene* s = app_ ? engine().activeScene() : nullptr;
    return s ? s->name() : "(none)";
}

// Starts (again) on the data folder as it is: a fresh temporary one, or the one given.
bool Monkey::Launch() {
    // The device's clock goes on across a restart.
    if (app_) now_ = LocalClock::ToIso(engine().clock().Now());
    // The old app has to be gone before the new one starts, as both use the same data folder.
    if (app_) app_->Quit();
    app_.reset();
    AppOptions o = options_;
    o.headless = true;
    o.dataDir = dataDir_;
    // Without a seed of its own the app gets the monkey's, so one number replays both.
    if (!o.seedGiven) o.seed = seed_;
    o.seedGiven = true;
    // The time carried over from the previous app comes first, then the one given in the options,
    // then the fixed date.
    if (!now_.empty())
        o.now = now_;
    else if (o.now.empty())
        o.now = kNow;
    if (server_) o.contentUrl = server_->BaseUrl();
    app_ = std::make_unique<App>(o);
    std::string error;
    if (!app_->Start(&error)) {
        // A null app_ tells callers that nothing is running; they test it before the next use of
        // engine().
        app_.reset();
        Fail("the app did not start: " + error);
        return false;
    }
    // The new engine knows nothing of what was switched before, so it is told before its first
    // frame.
    ApplyKnobs();
    Step();
    return true;
}

// Brings the running app and server in line with online_, serverFault_ and fills_. Without local
// services only the HTTP client and the server are set. Slots never flipped are not in fills_ and
// are left alone.
void Monkey::ApplyKnobs() {
    engine().http().SetOffline(!online_);
    if (server_) server_->SetFault(static_cast<ContentServer::Fault>(serverFault_));
    auto local = LocalServices::Current();
    if (!local) return;
    local->device->network.Force(online_);
    for (auto [slot, fill] : fills_)
        local->ads->SetFill(static_cast<AdSlot>(slot), static_cast<AdFill>(fill));
}

// Does nothing without an app or after a failure, so an action already under way can finish its
// loop harmlessly.
void Monkey::Step() {
    if (!app_ || !failure_.empty()) return;
    try {
        engine().Step();
    } catch (const std::exception& e) {
        Fail(std::string("a frame ended with an exception: ") + e.what());
    } catch (...) {
        Fail("a frame ended with an exception");
    }
    // Counted even when the frame threw, and never reset by a relaunch. The copy in progress_ is
    // what the watchdog watches.
    ++frame_;
    progress_.store(frame_);
    // Before the quit test, so an error logged in the app's last frame is a failure and not hidden
    // by a relaunch.
    ScanLog();
    scenes_.insert(SceneName());
    if (failure_.empty() && engine().QuitRequested()) {
        Note("relaunch (the app quit)");
        // Launch() steps a frame itself, so a single call here can move frame_ by more than one.
        Launch();
    }
}

// Reads only the lines added since the last call. The position moves past all of them before they
// are judged, so no line is seen twice.
void Monkey::ScanLog() {
    const auto lines = Log::MemorySince(logPos_);
    logPos_ += lines.size();
    for (const auto& line : lines)
        if (line.level == LogLevel::Error && !IsProgressLine(line)) {
            Fail("unexpected error-level log line in " + SceneName() + ": \"" + line.text + "\"");
            return;
        }
}

// Casts a ray at each candidate's centre and climbs from the object hit to the first one with a
// handler. A touch on a button's label climbs to the button, which is listed; a button whose
// centre lies under another panel is not. The result follows tree order, so a seeded index picks
// the same control in a replay.
std::vector<GameObject*> Monkey::TappableControls(Engine& engine) {
    std::vector<GameObject*> all, out;
    engine.ForEachRoot([&](GameObject* r) { Walk(r, all); });
    InputSystem& input = engine.input();
    for (GameObject* go : all) {
        // The transform is tested first because its centre is needed just below.
        if (!go->rectTransform() || !ControlTakes(go) || !Visible(go)) continue;
        GameObject* hit = input.Raycast(go->rectTransform()->WorldCenter());
        // The touch goes to the first handler from the hit object upwards.
        while (hit && !HasHandler(hit)) hit = hit->parent();
        if (hit == go) out.push_back(go);
    }
    return out;
}

bool Monkey::AnyTouchableControl(Engine& engine) {
    if (!TappableControls(engine).empty()) return true;
    // Controls whose centre is covered may still be reachable elsewhere.
    InputSystem& input = engine.input();
    // The middles of 9 by 16 cells of 120 units each: x runs 60, 180 up to 1020, y runs 60 up to
    // 1860. A control smaller than a cell can lie between the points.
    for (int ix = 0; ix < 9; ++ix)
        for (int iy = 0; iy < 16; ++iy) {
            GameObject* hit = input.Raycast({kWidth * (ix + 0.5f) / 9, kHeight * (iy + 0.5f) / 16});
            while (hit && !HasHandler(hit)) hit = hit->parent();
            if (hit && ControlTakes(hit) && Visible(hit)) return true;
        }
    return false;
}

// Builds a text that is compared to tell whether the screen changed. Scene "Main" with an active
// root "A" showing a canvas group "B" gives "Main A (B)". Only names count: a moved control or a
// new label text leaves it the same.
std::string Monkey::ShownViews(Engine& engine) {
    Scene* scene = engine.activeScene();
    std::string shown = scene ? scene->name() : "(none)";
    engine.ForEachRoot([&](GameObject* root) {
        std::vector<GameObject*> all;
        Walk(root, all);
        if (all.empty()) return;
        shown += " " + root->name();
        std::string views;
        for (GameObject* go : all)
            if (go != root && go->GetComponent<CanvasGroup>() && Visible(go))
                views += (views.empty() ? "" : ", ") + go->name();
        if (!views.empty()) shown += " (" + views + ")";
    });
    return shown;
}

// Taps each control in turn, then tries the back key, and stops at the first try that changes the
// views. Nothing is undone between tries, so the app stays where the last one led. Names of the
// tries are appended to `tried`.
bool Monkey::FindWayOut(Engine& engine, const std::function<void()>& step, int framesPerTry,
                        std::string* tried) {
    const std::string before = ShownViews(engine);
    // Compares only after all the frames of the try have run. A popup that opens and closes again
    // within them is no way out.
    auto left = [&] {
        for (int i = 0; i < framesPerTry; ++i) step();
        return ShownViews(engine) != before;
    };
    // Taken once, before the first tap: controls that appear during the tries are not tapped.
    std::vector<std::string> paths;
    for (GameObject* go : TappableControls(engine)) paths.push_back(go->Path());
    for (const std::string& path : paths) {
        // Found again by path: the last tap may have destroyed or moved the control.
        GameObject* go = nullptr;
        for (GameObject* c : TappableControls(engine))
            if (c->Path() == path) go = c;
        if (!go) continue;
        if (tried) *tried += (tried->empty() ? "" : ", ") + path;
        const Vector2 c = go->rectTransform()->WorldCenter();
        engine.input().QueuePointerDown({c.x, c.y});
        // A frame between press and release lets the app see the two as separate events.
        step();
        engine.input().QueuePointerUp({c.x, c.y});
        if (left()) return true;
    }
    // The back key comes last, so its outcome is the final answer.
    if (tried) *tried += std::string(tried->empty() ? "" : ", ") + "the back key";
    engine.input().QueueKey(KeyCode::Escape, true);
    step();
    engine.input().QueueKey(KeyCode::Escape, false);
    return left();
}

// Each change of views restarts the clock. Only when they have stood still for 5400 frames, 90 s
// at 60 a second, is a way out searched for.
void Monkey::CheckWayOut() {
    const std::string views = ShownViews(engine());
    if (views != lastViews_) {
        lastViews_ = views;
        viewsSince_ = frame_;
        return;
    }
    if (frame_ - viewsSince_ < kSameViewsFrames) return;
    Note("way-out");
    std::string tried;
    const bool out = FindWayOut(
        engine(),
        [this] {
            if (app_ && failure_.empty()) Step();
        },
        kFramesPerWayOut, &tried);
    // If a frame failed or the app was lost during the search, the steps stopped having an effect
    // and `out` says nothing about the screen.
    if (!failure_.empty() || !app_) return;
    if (!out) {
        Fail("a dead end: no way out of " + SceneName() + " (shown: " + views + "; tried " + tried +
             ")");
        return;
    }
    // The views reached become the new starting point, with the full time ahead of them.
    lastViews_ = ShownViews(engine());
    viewsSince_ = frame_;
}

// The first check without a control starts settling, during which Run() holds back all actions and
// only lets frames pass. No control at frame 600 and one again at 1020 records 420 frames,
// reported as 7.0 s; still none at 2400 fails the run.
void Monkey::CheckControls() {
    if (AnyTouchableControl(engine())) {
        // Must come before the flag is cleared, as only a wait that was under way has a valid
        // start frame.
        if (settling_) longestSettle_ = std::max(longestSettle_, frame_ - settleSince_);
        settling_ = false;
        return;
    }
    if (!settling_) {
        settling_ = true;
        settleSince_ = frame_;
        return;
    }
    if (frame_ - settleSince_ < kSettleFrames) return;
    const std::string shown = ShownViews(engine());
    Fail("no touchable control on screen for " + std::to_string(kSettleFrames / 60) + " s in " +
         SceneName() + " (shown:" + shown + ")");
}

// Presses and releases in different frames; one tap in ten holds for 10 to 60 frames more.
void Monkey::Tap(float x, float y) {
    InputSystem& input = engine().input();
    input.QueuePointerDown({x, y});
    Step();
    // Now and then a long press, as a child's finger rests.
    if (Pick(0, 9) == 0)
        for (int i = Pick(10, 60); i > 0; --i) Step();
    // The frames above may have ended the app, or relaunched it, in which case the release goes to
    // the new engine.
    if (!app_) return;
    engine().input().QueuePointerUp({x, y});
    Step();
}

// Whole units, so that the trail shows exactly the point touched.
void Monkey::TapPoint() {
    const int x = Pick(0, static_cast<int>(kWidth) - 1), y = Pick(0, static_cast<int>(kHeight) - 1);
    Note("tap-point " + std::to_string(x) + "," + std::to_string(y));
    Tap(static_cast<float>(x), static_cast<float>(y));
}

void Monkey::TapControl() {
    auto controls = TappableControls(engine());
    if (controls.empty()) return TapPoint();
    GameObject* go = controls[static_cast<size_t>(Pick(0, static_cast<int>(controls.size()) - 1))];
    // Centre and path are read before the tap, which may destroy the object.
    const Vector2 c = go->rectTransform()->WorldCenter();
    Note("tap " + go->Path());
    // A set of paths: tapping the same control again does not raise the number in the summary.
    tapped_.insert(go->Path());
    Tap(c.x, c.y);
}

void Monkey::Mash() {
    auto controls = TappableControls(engine());
    if (controls.empty()) return TapPoint();
    // A child hammering one control, or two at once with two fingers, faster than any
    // animation ends.
    GameObject* first =
        controls[static_cast<size_t>(Pick(0, static_cast<int>(controls.size()) - 1))];
    // May be the same control as the first; then both fingers hit one spot.
    GameObject* second =
        controls[static_cast<size_t>(Pick(0, static_cast<int>(controls.size()) - 1))];
    // Fixed before the first tap. If that tap closes the view, the others land on whatever is
    // there by then.
    const Vector2 a = first->rectTransform()->WorldCenter();
    const Vector2 b = second->rectTransform()->WorldCenter();
    // One time in three.
    const bool twoFingers = Pick(0, 2) == 0;
    const int times = Pick(2, 6);
    Note("mash " + first->Path() + " x" + std::to_string(times) +
         (twoFingers ? " with " + second->Path() : ""));
    for (int i = 0; i < times && app_; ++i) {
        engine().input().QueueTap(a);
        if (twoFingers) engine().input().QueueTap(b, 1);
        Step();
    }
}

void Monkey::Drag() {
    Vector2 from{static_cast<float>(Pick(0, 1079)), static_cast<float>(Pick(0, 1919))};
    Vector2 to{static_cast<float>(Pick(0, 1079)), static_cast<float>(Pick(0, 1919))};
    const int steps = Pick(2, 20);
    Note("drag " + std::to_string(static_cast<int>(from.x)) + "," +
         std::to_string(static_cast<int>(from.y)) + " to " +
         std::to_string(static_cast<int>(to.x)) + "," + std::to_string(static_cast<int>(to.y)));
    engine().input().QueuePointerDown(from);
    Step();
    for (int i = 1; i <= steps && app_; ++i) {
        // Starting at 1 makes the last move land exactly on the end point: with 4 steps the
        // fractions are 0.25, 0.5, 0.75 and 1.
        engine().input().QueuePointerMove(Vector2::Lerp(from, to, static_cast<float>(i) / steps));
        Step();
    }
    if (!app_) return;
    engine().input().QueuePointerUp(to);
    Step();
}

// Holds the key down over one frame, so that the press and the release arrive in different frames.
void Monkey::BackKey() {
    Note("back");
    engine().input().QueueKey(KeyCode::Escape, true);
    Step();
    if (!app_) return;
    engine().input().QueueKey(KeyCode::Escape, false);
    Step();
}

void Monkey::Background() {
    // Mostly short; sometimes longer than the ad interval or the ads' own timers, and now and
    // then days, into another week or month.
    const int kind = Pick(0, 11);
    // Of 12 draws one gives 1 to 40 days plus part of a day, three give 30 to 600 s and eight give
    // 1 to 20 s.
    const double seconds = kind == 0   ? Pick(1, 40) * 86400.0 + Pick(0, 86399)
                           : kind <= 3 ? Pick(30, 600)
                                       : Pick(1, 20);
    Note("background " + std::to_string(static_cast<long long>(seconds)) + " s");
    engine().Pause(true);
    // The clock jumps while the app is paused, so the app finds the time gone when it resumes. No
    // frames run for it, and frame_ stands still.
    engine().clock().Advance(seconds);
    engine().Pause(false);
    Step();
}

// Each call sets both states afresh. Of the 8 draws, 0 and 1 go offline, 2 to 4 are online with
// one fault each, and 5 to 7 are online without a fault.
void Monkey::FlipNetwork() {
    const int r = Pick(0, 7);
    online_ = r != 0 && r != 1;
    // Online, the server may answer with a fault for a while.
    serverFault_ = static_cast<int>(ContentServer::Fault::None);
    if (online_ && r == 2) serverFault_ = static_cast<int>(ContentServer::Fault::Error500);
    if (online_ && r == 3) serverFault_ = static_cast<int>(ContentServer::Fault::NotFound);
    if (online_ && r == 4) serverFault_ = static_cast<int>(ContentServer::Fault::Truncate);
    Note(std::string("network ") + (online_ ? "on" : "off") + ", server " +
         ContentServer::FaultName(static_cast<ContentServer::Fault>(serverFault_)));
    ApplyKnobs();
}

// Half the time all slots get the same fill, otherwise one slot does.
void Monkey::FlipAds() {
    // The indexes into both tables are cast to AdFill and AdSlot in ApplyKnobs(), so the names
    // must stand in the order of those enums.
    static const char* kFills[] = {"ready", "none", "fail"};
    static const char* kSlots[] = {"interstitial", "rewarded", "banner",
                                   "mrec",         "backup",   "appOpen"};
    const int fill = Pick(0, 2);
    if (Pick(0, 1) == 0) {
        for (int slot = 0; slot < 6; ++slot) fills_[slot] = fill;
        Note(std::string("ads all ") + kFills[fill]);
    } else {
        const int slot = Pick(0, 5);
        fills_[slot] = fill;
        Note(std::string("ads ") + kSlots[slot] + " " + kFills[fill]);
    }
    ApplyKnobs();
}

void Monkey::JumpScene() {
    // Scenes not seen yet first, so that a run walks through all of them.
    std::vector<std::string> unseen;
    // Step() records the active scene after each frame, so scenes the app reached by itself count
    // as seen too.
    for (const char* s : kScenes)
        if (!scenes_.count(s)) unseen.push_back(s);
    const std::string name =
        unseen.empty() ? kScenes[Pick(0, 4)]
                       : unseen[static_cast<size_t>(Pick(0, static_cast<int>(unseen.size()) - 1))];
    Note("scene " + name);
    SceneManager::LoadScene(name);
    Step();
}

void Monkey::Restart() {
    Note("restart");
    Launch();
}

// The bounds are cumulative, out of 1000: 300 for a control, 200 for a point, 60 for mashing, down
// to 3 for a restart. The remaining 191 do nothing. Widening one share means moving every bound
// after it.
void Monkey::Act() {
    const int r = Pick(0, 999);
    if (r < 300)
        TapControl();
    else if (r < 500)
        TapPoint();
    else if (r < 560)
        Mash();
    else if (r < 610)
        Drag();
    else if (r < 690)
        BackKey();
    else if (r < 720)
        Background();
    else if (r < 750)
        FlipNetwork();
    else if (r < 790)
        FlipAds();
    else if (r < 806)
        JumpScene();
    else if (r < 809)
        Restart();
    // else: the child just watches for a while.
}

// Returns 0 for a pass and 1 for a failure; a hang ends the process from the watchdog with 3.
int Monkey::Run() {
    std::string replay = "glyphie --headless --monkey " + std::to_string(seed_) + " --frames " +
                         std::to_string(frames_);
    if (!options_.content.empty()) replay += " --content " + options_.content;
    if (!options_.settings.empty()) replay += " --settings " + options_.settings;
    if (!options_.contentUrl.empty()) replay += " --content-url " + options_.contentUrl;
    if (options_.seedGiven) replay += " --seed " + std::to_string(options_.seed);
    if (!options_.now.empty()) replay += " --now " + options_.now;
    std::printf("monkey: seed %llu, %llu frames (replay: %s)\n",
                static_cast<unsigned long long>(seed_), static_cast<unsigned long long>(frames_),
                replay.c_str());
    // Flushed before anything runs, so the replay command is on record even if the process
    // crashes.
    std::fflush(stdout);

    if (options_.dataDir.empty()) {
        // mkdtemp writes the final name over the X's in place, so it needs a writable string.
        std::string tmpl = (fs::temp_directory_path() / "glyphie-monkey-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) {
            std::printf("monkey failed at frame 0: no temporary data folder\n");
            return 1;
        }
        dataDir_ = tmpl;
        ownsDataDir_ = true;
    } else {
        dataDir_ = options_.dataDir;
    }
    // Clips come from a content server of our own, unless an address was given.
    if (options_.contentUrl.empty()) {
        const std::string root = ServerFolder(App::FindContentDir(options_.content));
        server_ = std::make_unique<ContentServer>(root);
        // Without a folder, or if the server does not start, the run goes on with no server and no
        // address.
        if (root.empty() || server_->Start(0) < 0) server_.reset();
    }

    Log::SetStderr(false);
    // Lines logged before this point are not judged by ScanLog().
    logPos_ = Log::MemorySize();
    std::atomic<bool> done{false};
    // Watches from a second thread, since a stuck main thread cannot report itself. It looks every
    // 100 ms and restarts its timer whenever progress_ has moved. A start of the app that hangs is
    // caught as well, as no frame is counted meanwhile.
    std::thread watchdog([&] {
        uint64_t last = progress_.load();
        auto since = std::chrono::steady_clock::now();
        while (!done.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            const uint64_t now = progress_.load();
            if (now != last) {
                last = now;
                since = std::chrono::steady_clock::now();
                continue;
            }
            if (std::chrono::steady_clock::now() - since < kHang) continue;
            std::string lastAction;
            {
                std::lock_guard lock(TrailMutex());
                if (!trail_.empty()) lastAction = trail_.back();
            }
            std::printf(
                "monkey failed at frame %llu (seed %llu): a frame did not return "
                "within %lld s; last action: %s\n  replay: %s\n",
                static_cast<unsigned long long>(now), static_cast<unsigned long long>(seed_),
                static_cast<long long>(kHang.count()), lastAction.c_str(), replay.c_str());
            std::fflush(stdout);
            // The main thread is stuck and cannot be joined, so the process ends at once without
            // destructors. That is why the output is flushed first; the data folder stays behind.
            std::_Exit(3);
        }
    });

    if (Launch()) {
        // An action can run many frames, so the run may end a little above the number asked for.
        while (frame_ < frames_ && failure_.empty()) {
            if (!settling_ && frame_ >= nextAction_) {
                Act();
                // Counted from the frame the action ended on: mostly 1 to 20 frames, one time in
                // ten a pause of 60 to 400.
                nextAction_ =
                    frame_ + static_cast<uint64_t>(Pick(0, 9) == 0 ? Pick(60, 400) : Pick(1, 20));
            }
            if (failure_.empty() && app_) Step();
            // Only the frame stepped just above is tested; multiples of 30 passed inside an action
            // go unchecked.
            if (failure_.empty() && app_ && frame_ % kCheckEvery == 0) CheckControls();
            // After CheckControls(), which may have just set settling_: a screen without controls
            // has its own limit there.
            if (failure_.empty() && app_ && !settling_ && frame_ % kCheckEvery == 0) CheckWayOut();
        }
    }
    // The thread uses locals of this function by reference, so it has to end before they do.
    done.store(true);
    watchdog.join();
    if (app_) app_->Quit();
    app_.reset();
    Log::SetStderr(true);

    if (!failure_.empty()) {
        std::printf("monkey failed at frame %llu (seed %llu): %s\n  replay: %s\n",
                    static_cast<unsigned long long>(frame_), static_cast<unsigned long long>(seed_),
                    failure_.c_str(), replay.c_str());
        std::printf("  last actions:\n");
        // No lock needed: the watchdog has been joined.
        for (const auto& a : trail_) std::printf("    %s\n", a.c_str());
        std::printf("  data folder kept: %s\n", dataDir_.c_str());
        std::fflush(stdout);
        return 1;
    }
    std::string scenes, actions;
    for (const auto& s : scenes_) scenes += " " + s;
    for (const auto& [name, n] : counts_) actions += " " + name + " " + std::to_string(n) + ",";
    std::printf(
        "monkey passed: %llu frames, seed %llu; scenes:%s; actions:%s %zu controls; longest "
        "without a control %.1f s\n",
        static_cast<unsigned long long>(frame_), static_cast<unsigned long long>(seed_),
        scenes.c_str(), actions.c_str(), tapped_.size(), longestSettle_ / 60.0);
    std::fflush(stdout);
    return 0;
}
