// Flow knobs and steps of the letter lessons: an in-process content server with faults, the
// network switch, the theme and stored counters, and checks of the player and the cache.
#include <fmt/format.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "content/ContentPack.h"
#include "content/GlobalState.h"
#include "lessons/ClipCache.h"
#include "lessons/VideoManager.h"
#include "platform/Engine.h"
#include "platform/Files.h"
#include "platform/GameObject.h"
#include "platform/HttpClient.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/desktop/VideoPlaybackDesktop.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Image.h"
#include "platform/ui/Texture.h"
#include "platform/video/VideoPlayer.h"
#include "testkit/FlowRunner.h"
#include "testkit/flow/FlowKnobs.h"
#include "testkit/server/ContentServer.h"

namespace fs = std::filesystem;

namespace {

// What the knobs have set, re-applied after every launch and restart of the flow.
struct LessonState {
    std::unique_ptr<ContentServer> server;
    std::string serverUrl;  // where `url` points while a server knob is in force
    std::optional<bool> network;
    bool desktopVideo = false;  // clips decoded for real (the desktop back-end)
    const FlowRunner* hooked = nullptr;
};

LessonState& State() {
    static LessonState s;
    return s;
}

// The server's address becomes the app's content address: the option every later launch and
// restart starts with, the address the running app hands to every global state it builds
// (entering "Story" from "Main" builds a new one), and the live state and player of the scene
// on screen.
void PointAtServer(FlowRunner& runner) {
    const std::string& url = State().serverUrl;
    if (url.empty()) return;
    runner.options().contentUrl = url;
    runner.app().SetContentUrl(url);
    if (GlobalState* global = GlobalState::instance.get()) global->url = url;
    if (VideoManager* player = VideoManager::instance.get()) player->videoURL = url;
}

void ApplyNetwork(Engine& engine) {
    if (State().network) engine.http().SetOffline(!*State().network);
}

void ApplyVideo() {
    if (State().desktopVideo)
        VideoPlayer::SetBackendFactory([] { return std::make_unique<VideoPlaybackDesktop>(); });
}

void HookLaunches(FlowRunner& runner) {
    if (State().hooked == &runner) return;
    State().hooked = &runner;
    // After the app has chosen its back-ends and built its scene, before its first frame.
    runner.AddLaunchHook([](App& app) {
        ApplyNetwork(app.engine());
        ApplyVideo();
    });
}

std::string Scalar(const YAML::Node& n) {
    return n.IsScalar() ? n.Scalar() : std::string();
}

// `server: ok|error500|notfound|truncate|stall|slow|cutshort|portal|endless|longer|
// redirectscheme|down` (also 500, 404, none), or
// `server: {fault: ...}`.
std::string ServerKnob(FlowRunner& runner, const YAML::Node& v) {
    std::string name = v.IsMap() ? Scalar(v["fault"]) : Scalar(v);
    if (name == "500") name = "error500";
    if (name == "404") name = "notfound";
    LessonState& s = State();
    HookLaunches(runner);
    if (name == "down") {
        if (!s.server) {
            // A port that was free a moment ago: connections to it are refused.
            s.server = std::make_unique<ContentServer>(runner.app().contentDir());
            if (s.server->Start(0) < 0) return "no free port for a server to stop";
            s.serverUrl = s.server->BaseUrl();
        }
        s.server->Stop();
        PointAtServer(runner);
        return "";
    }
    auto fault = ContentServer::ParseFault(name);
    if (!fault)
        return "unknown server state '" + name +
               "' (ok, error500, notfound, truncate, stall, slow, cutshort, portal, endless, "
               "longer, redirectscheme, down)";
    if (!s.server || !s.server->Running()) {
        const ContentPack& pack = runner.app().content();
        const std::string root = runner.app().contentDir() + "/" + pack.server.folder;
        s.server = std::make_unique<ContentServer>(root);
        if (s.server->Start(0) < 0) return "the content server did not start on " + root;
        s.serverUrl = s.server->BaseUrl();
    }
    s.server->SetFault(*fault);
    PointAtServer(runner);
    return "";
}

std::string NetworkKnob(FlowRunner& runner, const YAML::Node& v) {
    if (!v.IsScalar()) return "takes true or false";
    State().network = v.as<bool>();
    HookLaunches(runner);
    ApplyNetwork(runner.engine());
    return "";
}

// `lesson: {theme: words, collection: 0, store: {rate: 2}, cache: [letter_f.mp4],
// video: desktop}`; `video` takes effect at the next launch. `theme` and `collection` are the
// choice a child makes in the main menu, made on the live selection: the menu starts a fresh
// one, for a flow as for a child. `store` and `cache` are kept in the data folder.
std::string LessonKnob(FlowRunner& runner, const YAML::Node& v) {
    if (!v.IsMap()) return "takes a map, e.g. {theme: words}";
    GlobalState* global = GlobalState::instance.get();
    for (auto kv : v) {
        const std::string key = kv.first.as<std::string>();
        if (key == "theme") {
            if (!global) return "no global state";
            const std::string theme = Scalar(kv.second);
            if (theme == "words")
                global->gameMode = GameMode::words;
            else if (theme == "abc_tova")
                global->gameMode = GameMode::abc_tova;
            else
                return "unknown theme '" + theme + "' (abc_tova, words)";
        } else if (key == "collection") {
            if (!global) return "no global state";
            global->indexMode = kv.second.as<int>();
        } else if (key == "store") {
            if (!kv.second.IsMap()) return "store takes a map of keys to integers";
            for (auto e : kv.second)
                runner.engine().store().SetInt(e.first.as<std::string>(), e.second.as<int>());
            runner.engine().store().Flush();
        } else if (key == "cache") {
            // Puts server files in the cache as if they had been downloaded before.
            const ContentPack& pack = runner.app().content();
            for (auto n : kv.second) {
                const std::string name = n.as<std::string>();
                auto body = Files::ReadAllBytes(runner.app().contentDir() + "/" +
                                                pack.server.folder + "/" + name);
                if (!body) return "the server folder has no " + name;
                std::string why;
                if (!ClipCache::Store(name, *body, &why)) return why;
            }
        } else if (key == "video") {
            if (Scalar(kv.second) != "desktop") return "video takes 'desktop'";
            // Clips decoded for real by players made from the next launch on.
            State().desktopVideo = true;
            HookLaunches(runner);
            ApplyVideo();
        } else {
            return "unknown lesson setting '" + key + "'";
        }
    }
    return "";
}

VideoManager* Player(std::string* error) {
    VideoManager* vm = VideoManager::instance.get();
    if (!vm || !vm->videoPlayer) *error = "no letter-clip player is running";
    return vm && vm->videoPlayer ? vm : nullptr;
}

// `assertVideo: {state: playing|paused|stopped|finished, clip: N, from: file|package}`
std::string AssertVideo(FlowRunner& /*runner*/, const YAML::Node& v) {
    std::string err;
    VideoManager* vm = Player(&err);
    if (!vm) return err;
    VideoPlayer* p = vm->videoPlayer.get();
    const std::string state = p->isPlaying()        ? "playing"
                              : vm->isVideoFinished ? "finished"
                              : p->isPaused()       ? "paused"
                              : p->isPrepared()     ? "prepared"
                                                    : "stopped";
    if (v["state"] && Scalar(v["state"]) != state) return "the player is " + state;
    if (v["clip"] && v["clip"].as<int>() != vm->NowPlay)
        return fmt::format("the current clip is {}", vm->NowPlay);
    if (v["from"]) {
        const std::string from = p->source == VideoSource::Url ? "file" : "package";
        if (from != Scalar(v["from"])) return "the clip plays from the " + from;
    }
    return "";
}

// `assertServer: {requests: N}` or `{path: letter_f.mp4, count: N}`
std::string AssertServer(FlowRunner& /*runner*/, const YAML::Node& v) {
    ContentServer* server = State().server.get();
    if (!server) return "no content server was started (set: {server: ok})";
    const auto paths = server->RequestedPaths();
    if (v["requests"]) {
        const size_t want = v["requests"].as<size_t>();
        const size_t had = server->RequestCount();
        if (had != want) return fmt::format("the server had {} requests", had);
    }
    if (v["path"]) {
        const std::string path = "/" + Scalar(v["path"]);
        size_t n = 0;
        for (const auto& p : paths) n += p == path ? 1 : 0;
        const size_t want = v["count"] ? v["count"].as<size_t>() : 1;
        if (n != want) return fmt::format("{} was requested {} times", path, n);
    }
    return "";
}

// `assertCached: {name: letter_f.mp4, cached: true}`: also checks that a cached file is whole
// (the server's bytes) and that nothing half-written was left beside it.
std::string AssertCached(FlowRunner& runner, const YAML::Node& v) {
    const std::string name = Scalar(v["name"]);
    const bool want = !v["cached"] || v["cached"].as<bool>();
    const bool have = ClipCache::IsCached(name);
    if (have != want) return name + (have ? " is cached" : " is not cached");
    if (have) {
        const ContentPack& pack = runner.app().content();
        auto served =
            Files::ReadAllBytes(runner.app().contentDir() + "/" + pack.server.folder + "/" + name);
        auto cached = Files::ReadAllBytes(ClipCache::PathOf(name));
        if (!served || !cached || *served != *cached) return name + " is cached but not whole";
    }
    for (const auto& e : fs::directory_iterator(runner.engine().files().DataDir()))
        if (e.path().filename().string().rfind(name + ".tmp", 0) == 0)
            return "a partial file was left: " + e.path().filename().string();
    return "";
}

// `assertFillRises: {path: progressBar, while: progressPopup, timeout: 20}`: steps frames while
// the `while` object is shown, and checks that the fill never went down and took more than one
// value on its way.
std::string AssertFillRises(FlowRunner& runner, const YAML::Node& v) {
    std::string err;
    GameObject* go = runner.FindOne(Scalar(v["path"]), &err);
    if (!go) return err;
    Image* img = go->GetComponent<Image>();
    if (!img) return "'" + Scalar(v["path"]) + "' is no image";
    const std::string whilePath = Scalar(v["while"]);
    const double timeout = v["timeout"] ? v["timeout"].as<double>() : 20.0;
    const int maxFrames = static_cast<int>(timeout / runner.engine().options().fixedDeltaTime);
    float last = -1, first = -1;
    int distinct = 0, frames = 0;
    for (;; ++frames) {
        GameObject* w = runner.FindOne(whilePath, &err);
        if (!w) return err;
        if (!FlowRunner::IsShown(w)) break;
        const float fill = img->fillAmount;
        if (fill < last) return fmt::format("the fill went down from {} to {}", last, fill);
        if (fill != last) ++distinct;
        if (first < 0) first = fill;
        last = fill;
        if (frames >= maxFrames) return fmt::format("still shown after {} s", timeout);
        runner.StepFrames(1);
    }
    if (distinct < 2) return fmt::format("the fill did not move (seen {} while shown)", last);
    std::printf("  fill rose from %.2f to %.2f over %d frames\n", first, last, frames);
    return "";
}

// `assertAnimator: {path: Right, state: Right}`
std::string AssertAnimator(FlowRunner& runner, const YAML::Node& v) {
    std::string err;
    GameObject* go = runner.FindOne(Scalar(v["path"]), &err);
    if (!go) return err;
    auto* anim = go->GetComponent<Animator>();
    if (!anim) return "'" + Scalar(v["path"]) + "' has no animator";
    if (anim->currentState() != Scalar(v["state"]))
        return "the animator is in '" + anim->currentState() + "'";
    return "";
}

// `benchLevelTap: {item: LevelItem_0, timeout: 5}`: taps a level item and runs frames at the
// pace of a 60 Hz display until the chosen clip plays with its first picture in the player's
// texture; prints the wall time and the frames it took (measured, not asserted).
std::string BenchLevelTap(FlowRunner& runner, const YAML::Node& v) {
    using Clock = std::chrono::steady_clock;
    std::string err;
    GameObject* item = runner.FindOne(Scalar(v["item"]), &err);
    if (!item) return err;
    VideoManager* vm = Player(&err);
    if (!vm) return err;
    const double timeout = v["timeout"] ? v["timeout"].as<double>() : 5.0;
    const auto frame = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(runner.engine().options().fixedDeltaTime));
    const auto start = Clock::now();
    runner.TapAt(item);
    VideoPlayer* p = vm->videoPlayer.get();
    const uint64_t cleared = p->targetTexture ? p->targetTexture->version : 0;
    int frames = 2;  // the tap's down and up
    auto due = Clock::now();
    while (!(p->isPlaying() && p->targetTexture && p->targetTexture->version != cleared)) {
        if (Clock::now() - start > std::chrono::duration<double>(timeout))
            return fmt::format("no picture within {} s", timeout);
        due += frame;
        std::this_thread::sleep_until(due);
        runner.StepFrames(1);
        ++frames;
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    const std::string line =
        fmt::format("bench: level tap to first picture {:.1f} ms wall, {} frames", ms, frames);
    std::printf("  %s\n", line.c_str());
    Log::Info(line);
    return "";
}

}  // namespace

void LessonKnobs::Register() {
    FlowRunner::RegisterKnob("server", ServerKnob);
    FlowRunner::RegisterKnob("network", NetworkKnob);
    FlowRunner::RegisterKnob("lesson", LessonKnob);
    FlowRunner::RegisterStep("assertVideo", AssertVideo);
    FlowRunner::RegisterStep("assertServer", AssertServer);
    FlowRunner::RegisterStep("assertCached", AssertCached);
    FlowRunner::RegisterStep("assertFillRises", AssertFillRises);
    FlowRunner::RegisterStep("assertAnimator", AssertAnimator);
    FlowRunner::RegisterStep("benchLevelTap", BenchLevelTap);
}
