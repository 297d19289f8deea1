/*
 * Drives a headless app from YAML text. RunFile reads the file and passes it to RunText, which
 * parses the list and gives each one-key map to RunStep, stopping at the first step that fails.
 * RunStep tries its built-in names first and the registered steps after them; nearly everything
 * reports through a string that is empty on success and otherwise says what went wrong. Steps act
 * on the app held in app_, so a Launch has to come before any use of engine(), and waiting means
 * stepping the engine frame by frame rather than sleeping.
 */
#include "testkit/FlowRunner.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/IRenderer.h"
#include "platform/KeyValueStore.h"
#include "platform/LocalClock.h"
#include "platform/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/InputSystem.h"
#include "platform/ui/KeyCode.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "testkit/TestKit.h"

namespace fs = std::filesystem;

namespace {

// A duration in seconds from the flow; NaN, infinities and negatives are refused, since they
// would turn into undefined frame counts or move the clock backwards.
bool SecondsIn(const YAML::Node& v, double* out) {
    // A value that is no number makes as<double>() throw; RunText catches that and reports it with
    // its line. When the range check refuses a number, `out` keeps its old value.
    const double s = v.as<double>();
    if (!std::isfinite(s) || s < 0 || s > 36000) return false;
    *out = s;
    return true;
}
int LineOf(const YAML::Node& n) {
    // yaml-cpp counts lines from 0, while messages count from 1.
    return n.Mark().line + 1;
}

// A list, map or null gives an empty string. Numbers and booleans come back as written in the
// flow, so `equals: 5` is compared as the text "5".
std::string Scalar(const YAML::Node& n) {
    return n.IsScalar() ? n.Scalar() : std::string();
}

bool ParseKey(const std::string& name, KeyCode* out) {
    if (name == "Escape" || name == "Back") return (*out = KeyCode::Escape), true;
    if (name == "Space") return (*out = KeyCode::Space), true;
    if (name == "Return" || name == "Enter") return (*out = KeyCode::Return), true;
    // Relies on the letter codes following KeyCode::A in alphabetical order: "C" becomes A + 2.
    // Lower-case letters are refused.
    if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') {
        *out = static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (name[0] - 'A'));
        return true;
    }
    return false;
}
}  // namespace

// The map is built on first use, so a registration made while another unit's statics are being
// initialised still finds it ready.
std::map<std::string, FlowRunner::Handler>& FlowRunner::Steps() {
    static std::map<std::string, Handler> m;
    return m;
}

std::map<std::string, FlowRunner::Handler>& FlowRunner::Knobs() {
    static std::map<std::string, Handler> m;
    return m;
}

// Registering a name again replaces its handler. RunStep compares the built-in names first, so a
// handler registered as "tap" would not be reached.
void FlowRunner::RegisterStep(const std::string& name, Handler handler) {
    Steps()[name] = std::move(handler);
}

void FlowRunner::RegisterKnob(const std::string& name, Handler handler) {
    Knobs()[name] = std::move(handler);
}

FlowRunner::FlowRunner(AppOptions base) : base_(std::move(base)) {
    TestKit::Install();
    base_.headless = true;
    // Without a given data directory the runner makes a temporary one and marks it as owned, which
    // is what lets the destructor delete it. A directory from the caller stays in place after the
    // run. mkdtemp fills in the X's within `tmpl` itself, hence the writable string.
    if (base_.dataDir.empty()) {
        std::string tmpl = (fs::temp_directory_path() / "glyphie-flow-XXXXXX").string();
        if (char* d = mkdtemp(tmpl.data())) {
            dataDir_ = d;
            ownsDataDir_ = true;
        }
    } else {
        dataDir_ = base_.dataDir;
    }
    base_.dataDir = dataDir_;
}

FlowRunner::~FlowRunner() {
    // The app quits and is destroyed before its data directory is removed, so nothing of it is
    // still using the files.
    if (app_) app_->Quit();
    app_.reset();
    if (ownsDataDir_) {
        // With an error code remove_all reports a failed deletion there instead of throwing a
        // filesystem error out of the destructor.
        std::error_code ec;
        fs::remove_all(dataDir_, ec);
    }
}

// Dereferences app_ unchecked, so it needs an earlier Launch. Each Launch replaces the App; fetch
// the engine again afterwards instead of keeping the reference.
Engine& FlowRunner::engine() {
    return app_->engine();
}

std::string FlowRunner::Launch(bool fresh, const std::string& scene) {
    // The old app has to be gone before its data directory may be wiped and before a new app opens
    // the same directory.
    if (app_) app_->Quit();
    app_.reset();
    // Empties the data directory even when the caller supplied it, so `fresh` must not be used on
    // data that has to be kept.
    if (fresh) {
        std::error_code ec;
        fs::remove_all(dataDir_, ec);
        fs::create_directories(dataDir_, ec);
    }
    // Stored even when empty, so that Restart repeats this launch. An empty name leaves the scene
    // from base_ in force.
    launchScene_ = scene;
    AppOptions o = base_;
    if (!scene.empty()) o.scene = scene;
    app_ = std::make_unique<App>(o);
    std::string err;
    if (!app_->Start(&err)) return "the app did not start: " + err;
    for (auto& h : launchHooks_) h(*app_);
    // The first frame runs every Start, so the flow sees the scene as a child would.
    app_->engine().Step();
    return "";
}

std::string FlowRunner::Restart() {
    return Launch(false, launchScene_);
}

void FlowRunner::StepFrames(int n) {
    for (int i = 0; i < n; ++i) engine().Step();
}

// Rounds to the nearest whole frame: 1 s at 0.03 s a frame is 33.3, so 33 frames run. Less than
// half a frame runs none.
void FlowRunner::StepSeconds(double s) {
    StepFrames(static_cast<int>(s / engine().options().fixedDeltaTime + 0.5));
}

// Walks the whole hierarchy depth first and returns the matches in hierarchy order. Inactive
// objects are included, since callers such as IsHidden need to find them too.
std::vector<GameObject*> FlowRunner::FindAll(const std::string& path) const {
    std::vector<std::string> parts;
    std::stringstream ss(path);
    // Empty names are dropped, so "/Home//Play" means the same as "Home/Play".
    for (std::string p; std::getline(ss, p, '/');)
        if (!p.empty()) parts.push_back(p);
    std::vector<GameObject*> out;
    if (parts.empty() || !app_) return out;
    std::vector<GameObject*> stack;
    app_->engine().ForEachRoot([&](GameObject* r) { stack.push_back(r); });
    // The stack gives back its last entry first; reversing the roots here, and pushing children in
    // reverse below, keeps the visit in hierarchy order.
    std::reverse(stack.begin(), stack.end());
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        // A destroyed object is skipped together with everything below it.
        if (g->IsDestroyed()) continue;
        if (g->name() == parts.back()) {
            // Each earlier name must be an ancestor of the next; nearest match first.
            const GameObject* at = g;
            bool ok = true;
            // Levels may be left out of a path: "Home/Play" also finds Home/Panel/Play. Taking the
            // nearest ancestor for each name leaves the most ancestors for the names before it, so
            // no backtracking is needed.
            for (int i = static_cast<int>(parts.size()) - 2; i >= 0 && ok; --i) {
                at = at->parent();
                while (at && at->name() != parts[static_cast<size_t>(i)]) at = at->parent();
                ok = at != nullptr;
            }
            if (ok) out.push_back(g);
        }
        auto& ch = g->children();
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(it->get());
    }
    return out;
}

// An ambiguous path is an error just like a missing object, so a step cannot act on whichever
// match happens to come first. `error` may be null.
GameObject* FlowRunner::FindOne(const std::string& path, std::string* error) const {
    auto all = FindAll(path);
    if (all.size() == 1) return all[0];
    if (error)
        *error = all.empty() ? "no object matches '" + path + "'"
                             : std::to_string(all.size()) + " objects match '" + path + "'";
    return nullptr;
}

// Shown and hidden are not opposites. Halfway through a fade, at an effective alpha of 0.5, an
// object is not shown, yet it is not hidden either unless one group is at 0.001 or below. Flows
// should wait for a fade to finish before asserting.
bool FlowRunner::IsShown(const GameObject* go) {
    return go->activeInHierarchy() && CanvasGroup::EffectiveAlpha(go) >= 0.999f;
}

bool FlowRunner::IsHidden(const GameObject* go) {
    if (!go->activeInHierarchy()) return true;
    // Fully transparent: some canvas group on it or above it is at zero.
    for (const GameObject* g = go; g; g = g->parent())
        if (auto* cg = g->GetComponent<CanvasGroup>(); cg && cg->enabled() && cg->alpha <= 0.001f)
            return true;
    return false;
}

namespace {
std::string PathOf(const GameObject* go) {
    std::string path = go->name();
    for (const GameObject* g = go->parent(); g; g = g->parent()) path = g->name() + "/" + path;
    return path;
}
}  // namespace

bool FlowRunner::IsTappable(GameObject* go) const {
    return WhyNotTappable(go).empty();
}

std::string FlowRunner::WhyNotTappable(GameObject* go) const {
    if (!go->activeInHierarchy()) return "it is inactive";
    Vector2 c = go->rectTransform()->WorldCenter();
    GameObject* hit = app_->engine().input().Raycast(c);
    bool reaches = false;
    // Climbs from the object that was hit, so a touch landing on a button's own label or icon
    // still counts as reaching the button.
    for (GameObject* g = hit; g; g = g->parent())
        if (g == go) reaches = true;
    if (!reaches)
        return fmt::format("a touch at its centre ({:.0f}, {:.0f}) reaches {}", c.x, c.y,
                           hit ? "'" + PathOf(hit) + "'" : std::string("nothing"));
    // Applies only to a Button on the object itself; an object without one passes once the touch
    // reaches it.
    if (auto* b = go->GetComponent<Button>(); b && !b->IsInteractable())
        return fmt::format("its button at ({:.0f}, {:.0f}) is not interactable", c.x, c.y);
    return "";
}

void FlowRunner::TapAt(GameObject* go, double holdSeconds) {
    TapAt(go->rectTransform()->WorldCenter(), holdSeconds);
}

void FlowRunner::TapAt(Vector2 c, double holdSeconds) {
    auto& in = engine().input();
    in.QueuePointerDown(c);
    // Press and release are stepped separately so that they fall into different frames. A tap
    // therefore takes two frames, plus those of the hold.
    engine().Step();
    if (holdSeconds > 0) StepSeconds(holdSeconds);
    in.QueuePointerUp(c);
    engine().Step();
}

// The returned string reports a condition that cannot be judged, which ends the wait at once;
// `holds` carries the answer. When a map names several kinds, just the first one in the order
// tested here counts.
std::string FlowRunner::Condition(const YAML::Node& cond, bool* holds) {
    *holds = false;
    std::string err;
    if (cond["shown"] || cond["hidden"]) {
        bool shown = bool(cond["shown"]);
        auto path = Scalar(shown ? cond["shown"] : cond["hidden"]);
        auto all = FindAll(path);
        // With no match at all `holds` stays false for `hidden` as well: an object that does not
        // exist yet is not taken as hidden.
        if (all.size() > 1) return std::to_string(all.size()) + " objects match '" + path + "'";
        if (all.size() == 1) *holds = shown ? IsShown(all[0]) : IsHidden(all[0]);
        return "";
    }
    if (cond["scene"]) {
        Scene* s = engine().activeScene();
        *holds = s && s->name() == Scalar(cond["scene"]);
        return "";
    }
    if (auto t = cond["text"]) {
        auto all = FindAll(Scalar(t["path"]));
        // Several matches, or an object without a Text, leave the condition unmet rather than
        // raising an error, so the wait runs on to its timeout.
        if (all.size() == 1)
            if (auto* txt = all[0]->GetComponent<Text>()) *holds = txt->text == Scalar(t["equals"]);
        return "";
    }
    if (auto s = cond["store"]) {
        auto& st = engine().store();
        std::string key = Scalar(s["key"]);
        if (s["absent"])
            *holds = !st.HasKey(key);
        else
            *holds = st.HasKey(key) && (st.GetString(key, "\x01") == Scalar(s["equals"]) ||
                                        std::to_string(st.GetInt(key)) == Scalar(s["equals"]));
        return "";
    }
    if (cond["log"]) {
        *holds = Log::Contains(Scalar(cond["log"]), logStart_);
        return "";
    }
    return "waitUntil needs one of shown, hidden, scene, text, store, log";
}

namespace {
// Gives a stored value as text whichever way it was written. The default "\x01" marks that no
// string came back, and the value is then read as an integer, so 3 becomes "3".
std::string StoreValue(KeyValueStore& st, const std::string& key) {
    std::string s = st.GetString(key, "\x01");
    if (s != "\x01") return s;
    return std::to_string(st.GetInt(key));
}
}  // namespace

std::string FlowRunner::RunStep(const std::string& name, const YAML::Node& v,
                                std::string* summary) {
    std::string err;
    // launch and restart build the app themselves, so they are handled before the check that one
    // exists.
    if (name == "launch") {
        bool fresh = v.IsMap() && v["fresh"] && v["fresh"].as<bool>();
        std::string scene = v.IsMap() && v["scene"] ? v["scene"].as<std::string>() : "";
        *summary = fresh ? "fresh" : "";
        return Launch(fresh, scene);
    }
    if (name == "restart") return Restart();
    if (!app_) {
        std::string e = Launch(false);
        if (!e.empty()) return e;
    }
    if (name == "wait") {
        double s = 0;
        if (!SecondsIn(v, &s)) return "wait takes seconds between 0 and 36000";
        StepSeconds(s);
        return "";
    }
    if (name == "frames") {
        int n = v.as<int>();
        if (n < 0 || n > 10000000) return "frames takes a count between 0 and 10000000";
        StepFrames(n);
        return "";
    }
    if (name == "waitUntil") {
        if (!v.IsMap()) return "waitUntil takes a map, e.g. {shown: ScreenHome, timeout: 10}";
        double timeout = 10.0;
        if (v["timeout"] && !SecondsIn(v["timeout"], &timeout))
            return "timeout takes seconds between 0 and 36000";
        // The condition is tested before the first frame and after each one. A timeout of 1 s at
        // 0.02 s a frame allows 50 frames and 51 tests; a timeout of 0 tests once without
        // stepping.
        int maxFrames = static_cast<int>(timeout / engine().options().fixedDeltaTime + 0.5);
        for (int i = 0;; ++i) {
            bool holds = false;
            err = Condition(v, &holds);
            if (!err.empty()) return err;
            if (holds) {
                *summary = "after " + std::to_string(i) + " frames";
                return "";
            }
            if (i >= maxFrames) return fmt::format("condition not met within {} s", timeout);
            engine().Step();
        }
    }
    if (name == "tap" || name == "press") {
        // tap takes the path directly, press a map with `path` and an optional `hold` in seconds.
        std::string path = name == "tap" ? Scalar(v) : Scalar(v["path"]);
        double hold = 0;
        if (name == "press" && v["hold"] && !SecondsIn(v["hold"], &hold))
            return "hold takes seconds between 0 and 36000";
        GameObject* go = FindOne(path, &err);
        if (!go) return err;
        // A touch that would land elsewhere is a failure, not a tap on something else.
        if (std::string why = WhyNotTappable(go); !why.empty())
            return "'" + path + "' cannot be tapped: " + why;
        TapAt(go, hold);
        return "";
    }
    if (name == "tapAt") {
        // [x, y] in the 1080x1920 reference space, from the bottom-left corner, y up.
        if (!v.IsSequence() || v.size() != 2)
            return "tapAt takes [x, y] in the 1080x1920 reference space";
        const double x = v[0].as<double>(), y = v[1].as<double>();
        if (!std::isfinite(x) || !std::isfinite(y) || x < 0 || x > 1080 || y < 0 || y > 1920)
            return "tapAt takes [x, y] with x in 0..1080 and y in 0..1920";
        // Looked up before the tap, because the tap may change what lies at that point. It only
        // feeds the summary: touching nothing is no failure here.
        GameObject* hit = engine().input().Raycast({static_cast<float>(x), static_cast<float>(y)});
        *summary = hit ? "on " + PathOf(hit) : "on nothing";
        TapAt(Vector2{static_cast<float>(x), static_cast<float>(y)});
        return "";
    }
    if (name == "key") {
        KeyCode k;
        if (!ParseKey(Scalar(v), &k)) return "unknown key '" + Scalar(v) + "'";
        // Key down and key up each get a frame of their own, as with a tap.
        engine().input().QueueKey(k, true);
        engine().Step();
        engine().input().QueueKey(k, false);
        engine().Step();
        return "";
    }
    if (name == "background") {
        double s = 0;
        if (!SecondsIn(v, &s)) return "background takes seconds between 0 and 36000";
        // The clock jumps by the whole duration while the engine is paused and no frame runs. The
        // single step after resuming is the first to see the new time.
        engine().Pause(true);
        engine().clock().Advance(s);
        engine().Pause(false);
        engine().Step();
        return "";
    }
    if (name == "assertScene") {
        Scene* s = engine().activeScene();
        std::string now = s ? s->name() : "(none)";
        return now == Scalar(v) ? "" : "the active scene is '" + now + "'";
    }
    if (name == "assertShown" || name == "assertHidden") {
        // The object must exist exactly once for either assertion, so assertHidden fails on a
        // missing object instead of passing.
        GameObject* go = FindOne(Scalar(v), &err);
        if (!go) return err;
        if (name == "assertShown" && !IsShown(go)) return "'" + Scalar(v) + "' is not shown";
        if (name == "assertHidden" && !IsHidden(go)) return "'" + Scalar(v) + "' is not hidden";
        return "";
    }
    if (name == "assertTappable" || name == "assertNotTappable") {
        // A wrong path fails assertNotTappable too, so a misspelt name cannot make it pass.
        GameObject* go = FindOne(Scalar(v), &err);
        if (!go) return err;
        const std::string why = WhyNotTappable(go);
        const bool t = why.empty();
        if (name == "assertTappable" && !t) return "'" + Scalar(v) + "' cannot be tapped: " + why;
        if (name == "assertNotTappable" && t) return "'" + Scalar(v) + "' can be tapped";
        return "";
    }
    if (name == "assertText") {
        GameObject* go = FindOne(Scalar(v["path"]), &err);
        if (!go) return err;
        auto* t = go->GetComponent<Text>();
        if (!t) return "'" + Scalar(v["path"]) + "' has no text";
        if (t->text != Scalar(v["equals"]))
            return "text is \"" + t->text + "\", not \"" + Scalar(v["equals"]) + "\"";
        return "";
    }
    if (name == "assertStore") {
        auto& st = engine().store();
        std::string key = Scalar(v["key"]);
        if (v["absent"] && v["absent"].as<bool>())
            return st.HasKey(key) ? "key '" + key + "' is present: " + StoreValue(st, key) : "";
        if (!st.HasKey(key)) return "key '" + key + "' is absent";
        std::string have = StoreValue(st, key);
        return have == Scalar(v["equals"]) ? "" : "key '" + key + "' is " + have;
    }
    if (name == "assertLog" || name == "assertNoLog") {
        bool has = Log::Contains(Scalar(v), logStart_);
        if (name == "assertLog" && !has) return "no log line contains \"" + Scalar(v) + "\"";
        if (name == "assertNoLog" && has) return "a log line contains \"" + Scalar(v) + "\"";
        return "";
    }
    if (name == "screenshot") {
        IRenderer* r = engine().renderer();
        // Without a renderer the step still succeeds, so the same flow runs with or without one.
        if (!r) {
            *summary = "skipped: no renderer";
            return "";
        }
        std::error_code ec;
        fs::path p(Scalar(v));
        if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
        if (!r->Screenshot(p.string(), &err)) return "screenshot failed: " + err;
        *summary = p.string();
        return "";
    }
    if (name == "set") {
        if (!v.IsMap()) return "set takes a map of knobs, e.g. {network: false}";
        // Knobs are applied one by one up to the first failure; those set before it stay set.
        for (auto kv : v) {
            std::string knob = kv.first.as<std::string>();
            auto it = Knobs().find(knob);
            if (it == Knobs().end()) return "unknown knob '" + knob + "'";
            std::string e = it->second(*this, kv.second);
            if (!e.empty()) return knob + ": " + e;
        }
        return "";
    }
    // Registered steps come last, after every built-in name has been ruled out.
    auto it = Steps().find(name);
    if (it != Steps().end()) return it->second(*this, v);
    return "unknown step '" + name + "'";
}

int FlowRunner::RunText(const std::string& yaml) {
    // Log checks start from this mark, so lines written before this flow began do not satisfy
    // them.
    logStart_ = Log::MemorySize();
    YAML::Node doc;
    try {
        doc = YAML::Load(yaml);
    } catch (const YAML::Exception& e) {
        std::printf("flow failed at step 0: line %d: %s\n", e.mark.line + 1, e.msg.c_str());
        return 1;
    }
    // Empty text is refused here, while an empty list passes with 0 steps.
    if (!doc.IsSequence()) {
        std::printf("flow failed at step 0: line %d: a flow is a list of steps\n",
                    doc.IsDefined() ? LineOf(doc) : 1);
        return 1;
    }
    int k = 0;
    for (const auto& step : doc) {
        ++k;
        std::string why, summary, name;
        if (!step.IsMap() || step.size() != 1) {
            why = "line " + std::to_string(LineOf(step)) + ": a step is a map with one key";
        } else {
            auto kv = *step.begin();
            // This conversion stands outside the try below. The fallback keeps a key that is not
            // plain text from throwing out of RunText; it goes on as an empty step name.
            name = kv.first.as<std::string>("");
            try {
                // A flow that does not open with launch gets an app on the existing data, without
                // wiping it.
                if (k == 1 && name != "launch") {
                    std::string e = Launch(false);
                    if (!e.empty()) why = e;
                }
                if (why.empty()) why = RunStep(name, kv.second, &summary);
            } catch (const YAML::Exception& e) {
                why = "line " + std::to_string(LineOf(kv.second)) + ": " + e.msg;
            } catch (const std::exception& e) {
                why = "line " + std::to_string(LineOf(kv.second)) + ": " + e.what();
            }
            if (!why.empty() && why.rfind("line ", 0) != 0)
                why = "line " + std::to_string(LineOf(kv.second)) + ": " + why;
        }
        if (!why.empty()) {
            std::printf("step %d: %s failed\n", k, name.c_str());
            std::printf("flow failed at step %d: %s\n", k, why.c_str());
            std::fflush(stdout);
            return 1;
        }
        std::printf("step %d: %s ok%s%s\n", k, name.c_str(), summary.empty() ? "" : " ",
                    summary.c_str());
    }
    std::printf("flow passed: %d steps\n", k);
    std::fflush(stdout);
    return 0;
}

int FlowRunner::RunFile(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        std::printf("flow failed at step 0: cannot open %s\n", path.c_str());
        return 1;
    }
    std::string text;
    char buf[4096];
    // Reads until fread returns 0: a file of 5000 bytes arrives as 4096 and then 904. Binary mode
    // and the explicit length keep the bytes as they are in the file.
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
    std::fclose(f);
    return RunText(text);
}
