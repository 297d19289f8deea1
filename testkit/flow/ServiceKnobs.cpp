// Flow knobs and steps of the services: the simulated ad network's fill, remote configuration
// served over loopback, the analytics provider's dependencies, the review outcome, the
// device's network, and steps to close an ad, earn a reward, make ad requests and check the
// analytics and attribution records.
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/Engine.h"
#include "platform/Files.h"
#include "platform/HttpClient.h"
#include "platform/LocalClock.h"
#include "platform/Log.h"
#include "platform/services/local/LocalAnalytics.h"
#include "platform/services/local/LocalDevice.h"
#include "platform/services/local/LocalNotifications.h"
#include "platform/services/local/LocalRemoteConfig.h"
#include "platform/services/local/LocalReview.h"
#include "platform/services/local/LocalServices.h"
#include "services/AdsManager.h"
#include "services/AppOpenAdManager.h"
#include "services/NotificationManager.h"
#include "testkit/FlowRunner.h"
#include "testkit/flow/FlowKnobs.h"
#include "testkit/server/ContentServer.h"

namespace fs = std::filesystem;

namespace {

// What the knobs have set, applied again after every launch and restart of the flow.
struct ServiceState {
    // An empty optional means no knob has set this value, so Apply leaves the running services
    // alone; a stored false or 0 is a real setting and is applied.
    std::optional<bool> testMode;
    std::map<AdSlot, AdFill> fills;
    std::optional<double> loadDelay;
    std::optional<DependencyStatus> dependencies;
    std::optional<LocalReview::Outcome> review;
    std::optional<bool> internet;
    std::unique_ptr<ContentServer> configServer;
    std::string configDir;
    // The runner that already carries the launch hook. It is only compared by address and never
    // dereferenced, so it may outlive the runner it names.
    const FlowRunner* hooked = nullptr;

    // The server goes first because it serves out of configDir. The error_code overload keeps a
    // failed removal from throwing out of the destructor.
    ~ServiceState() {
        configServer.reset();
        if (!configDir.empty()) {
            std::error_code ec;
            fs::remove_all(configDir, ec);
        }
    }
};

// One state for the whole process, built on first use and destroyed at exit. Every knob writes to
// it and nothing here resets it, so a setting holds until a later knob replaces it.
ServiceState& State() {
    static ServiceState s;
    return s;
}

// A map, a list or a null reads as empty text instead of throwing, so callers can turn it down
// with their own message or take it as an empty label.
std::string Scalar(const YAML::Node& n) {
    return n.IsScalar() ? n.Scalar() : std::string();
}

// Pushes every stored setting into the given engine. It runs after each service knob and again
// from the launch hook, so each line must bear being repeated with the same value.
void Apply(Engine& engine) {
    ServiceState& s = State();
    if (s.testMode)
        if (AdsManager* ads = AdsManager::instance.get()) ads->isDebug = *s.testMode;
    // SetOffline has the opposite sense: `internet: false` becomes SetOffline(true). This and the
    // test mode come before the check below, so they take effect even when no local services are
    // running.
    if (s.internet) engine.http().SetOffline(!*s.internet);
    auto local = LocalServices::Current();
    if (!local) return;
    for (auto& [slot, fill] : s.fills) local->ads->SetFill(slot, fill);
    if (s.loadDelay) local->ads->loadDelay = *s.loadDelay;
    if (s.dependencies) local->analytics->SetDependencyStatus(*s.dependencies);
    if (s.review) local->review->outcome = *s.review;
    // Reachability is forced to the same value as the HTTP client above, so the two never disagree
    // about whether the device is online.
    if (s.internet) local->device->network.Force(*s.internet);
    if (s.configServer)
        local->remoteConfig->SetUrl(s.configServer->BaseUrl() + "remote_config.json");
}

// Adds the hook once per runner; without the check every knob of a flow would add one more. The
// hook captures nothing and reads State() when a launch happens, so it also covers settings made
// after it was added.
void Hook(FlowRunner& runner) {
    if (State().hooked == &runner) return;
    State().hooked = &runner;
    runner.AddLaunchHook([](App& app) { Apply(app.engine()); });
}

// `ads: {testMode: true, interstitial: ready, rewarded: none, banner: fail, mrec: ready,
// backup: ready, appOpen: none, all: ready, loadDelay: 0.5}`
std::string AdsKnob(FlowRunner& runner, const YAML::Node& v) {
    if (!v.IsMap()) return "takes a map, e.g. {testMode: true} or {interstitial: ready}";
    static const std::map<std::string, AdSlot> kSlots = {{"interstitial", AdSlot::Interstitial},
                                                         {"rewarded", AdSlot::Rewarded},
                                                         {"banner", AdSlot::Banner},
                                                         {"mrec", AdSlot::Mrec},
                                                         {"backup", AdSlot::Backup},
                                                         {"appOpen", AdSlot::AppOpen}};
    ServiceState& s = State();
    // Entries take effect in the order written: `{all: ready, banner: fail}` leaves the banner
    // failing, while the reverse order makes it ready too. Each is stored as it is read, so an
    // error on a later key does not take back the earlier ones.
    for (auto kv : v) {
        const std::string key = kv.first.as<std::string>();
        if (key == "testMode") {
            s.testMode = kv.second.as<bool>();
        } else if (key == "loadDelay") {
            const double d = kv.second.as<double>();
            // Both ends are allowed, so 0 asks for no delay at all.
            if (d < 0 || d > 600) return "loadDelay takes seconds between 0 and 600";
            s.loadDelay = d;
        } else if (kSlots.count(key) || key == "all") {
            auto fill = SimulatedAdNetwork::ParseFill(Scalar(kv.second));
            if (!fill) return key + " takes ready, none or fail";
            if (key == "all")
                for (auto& [name, slot] : kSlots) s.fills[slot] = *fill;
            else
                s.fills[kSlots.at(key)] = *fill;
        } else {
            return "unknown ad setting '" + key + "'";
        }
    }
    // The hook serves later launches, and the direct Apply reaches the engine that is running now;
    // without it the setting would wait for the next launch.
    Hook(runner);
    Apply(runner.engine());
    return "";
}

// `remoteConfig: {ads_interval_android: 60, appOpenAds: 0}`: the document the content server
// holds; `remoteConfig: none`: the server answers 404.
std::string RemoteConfigKnob(FlowRunner& runner, const YAML::Node& v) {
    ServiceState& s = State();
    // Folder and server are made on the first use and then kept, so a later `remoteConfig` only
    // swaps the document or the fault behind the same base URL.
    if (s.configDir.empty()) {
        std::string tmpl = (fs::temp_directory_path() / "glyphie-config-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's in place, so it needs the string's own
        // buffer, and configDir is set only once the folder exists.
        if (!mkdtemp(tmpl.data())) return "no temporary folder for the document";
        s.configDir = tmpl;
    }
    if (!s.configServer) {
        s.configServer = std::make_unique<ContentServer>(s.configDir);
        // A negative result is a failed start. Dropping the server keeps Apply from handing out
        // its URL and lets the next `remoteConfig` try again.
        if (s.configServer->Start(0) < 0) {
            s.configServer.reset();
            return "the remote-configuration server did not start";
        }
    }
    const std::string path = s.configDir + "/remote_config.json";
    // The document of an earlier call stays on disk; the fault alone makes the server answer 404.
    if (v.IsScalar() && Scalar(v) == "none") {
        s.configServer->SetFault(ContentServer::Fault::NotFound);
    } else if (v.IsMap()) {
        // The ordered variant writes the keys in the order the flow gives them instead of sorting
        // them.
        nlohmann::ordered_json doc = nlohmann::ordered_json::object();
        for (auto kv : v) {
            const std::string key = kv.first.as<std::string>();
            double number = 0;
            // Whatever reads as a number is stored as a double, so 60 is written as 60.0, and a
            // quoted "60" counts as a number as well. Other scalars, true and false among them,
            // become strings.
            if (YAML::convert<double>::decode(kv.second, number))
                doc[key] = number;
            else
                doc[key] = Scalar(kv.second);
        }
        std::string why;
        if (!Files::WriteAllBytes(path, doc.dump(), &why)) return why;
        // Lifts the 404 of an earlier `none`, but only once the new document is written, so a
        // failed write leaves the server answering as before.
        s.configServer->SetFault(ContentServer::Fault::None);
    } else {
        return "takes a map of keys to values, or none";
    }
    Hook(runner);
    Apply(runner.engine());
    return "";
}

// `dependencies: available|missing`
std::string DependenciesKnob(FlowRunner& runner, const YAML::Node& v) {
    // A value that is not a scalar gives an empty name, which matches neither choice. State
    // changes only on a known name, so a rejected value keeps the earlier one.
    const std::string name = Scalar(v);
    if (name == "available")
        State().dependencies = DependencyStatus::Available;
    else if (name == "missing")
        State().dependencies = DependencyStatus::UnavailableMissing;
    else
        return "takes available or missing";
    Hook(runner);
    Apply(runner.engine());
    return "";
}

// `review: ok|requestFails|launchFails`
std::string ReviewKnob(FlowRunner& runner, const YAML::Node& v) {
    const std::string name = Scalar(v);
    if (name == "ok")
        State().review = LocalReview::Outcome::Ok;
    else if (name == "requestFails")
        State().review = LocalReview::Outcome::RequestFails;
    else if (name == "launchFails")
        State().review = LocalReview::Outcome::LaunchFails;
    else
        return "takes ok, requestFails or launchFails";
    Hook(runner);
    Apply(runner.engine());
    return "";
}

// `internet: true|false`: the device's network as a whole (reachability and HTTP).
std::string InternetKnob(FlowRunner& runner, const YAML::Node& v) {
    if (!v.IsScalar()) return "takes true or false";
    // One stored value drives both the HTTP client and the reachability check, through Apply.
    State().internet = v.as<bool>();
    Hook(runner);
    Apply(runner.engine());
    return "";
}

// Returns null and fills `why` when no services are running. The shared pointer keeps them alive
// for the rest of the step, including the frames it runs.
std::shared_ptr<LocalServices> Local(std::string* why) {
    auto local = LocalServices::Current();
    if (!local) *why = "the local services are not running";
    return local;
}

// `closeAd: {}`: the ad on screen closes, as with its close button.
std::string CloseAdStep(FlowRunner& runner, const YAML::Node&) {
    std::string why;
    auto local = Local(&why);
    if (!local) return why;
    if (!local->ads->CloseShownAd()) return "no ad is on screen";
    // Runs one frame, so the next step of the flow meets the game after it has had a turn to react
    // to the close.
    runner.StepFrames(1);
    return "";
}

// `earnReward: {}`: the rewarded ad on screen ends its countdown now.
std::string EarnRewardStep(FlowRunner& runner, const YAML::Node&) {
    std::string why;
    auto local = Local(&why);
    if (!local) return why;
    if (!local->ads->FinishReward()) return "no rewarded ad is counting down";
    runner.StepFrames(1);
    return "";
}

// `adRequest: {interstitial: play_click}`, `{rewarded: ""}`, `{appOpen: start}`,
// `{mrec: show|hide}`, `{setDone: true}`: what a screen asks of the ad controllers. Each
// completion logs "Ad request done: <kind> <label>".
std::string AdRequestStep(FlowRunner&, const YAML::Node& v) {
    if (!v.IsMap()) return "takes a map, e.g. {interstitial: play_click}";
    AdsManager* ads = AdsManager::instance.get();
    // Requests go out one by one in the order written; an error on a later key does not call back
    // those already made.
    for (auto kv : v) {
        const std::string kind = kv.first.as<std::string>();
        const std::string label = Scalar(kv.second);
        // Captures copies, because a completion may run long after this pass of the loop has
        // ended.
        auto done = [kind, label] { Log::Info("Ad request done: " + kind + " " + label); };
        if (kind == "appOpen") {
            AppOpenAdManager* aoa = AppOpenAdManager::instance.get();
            if (!aoa) return "no app-open controller is running";
            aoa->ShowAdIfAvailable([done] {
                // Looked up again instead of captured, since the controller found above may be
                // gone when the ad completes. The flags are set before done(), so they already
                // hold when the log line appears.
                if (AppOpenAdManager* m = AppOpenAdManager::instance.get()) {
                    m->isStart = false;
                    m->isFirstOpen = true;
                }
                done();
            });
            continue;
        }
        // Checked here and not before the loop, so a map with only `appOpen` works without an
        // AdsManager.
        if (!ads) return "no ad controller is running";
        // Only the interstitial and rewarded calls are handed `done`; the mrec and setDone
        // requests log nothing. An mrec label other than show or hide ends in the unknown-request
        // error.
        if (kind == "interstitial")
            ads->ShowAdUnit(done, label, {}, false);
        else if (kind == "rewarded")
            ads->ShowRewardVideo(done, label);
        else if (kind == "mrec" && label == "show")
            ads->ShowMRECs();
        else if (kind == "mrec" && label == "hide")
            ads->HideMRECs();
        else if (kind == "setDone")
            ads->SetDone();
        else
            return "unknown request '" + kind + "'";
    }
    return "";
}

// `assertEvent: {file: analytics, name: inter_ad, parameters: {placement: X}, count: 1}`:
// lines of <data-dir>/analytics.jsonl or attribution.jsonl with that name whose parameters
// include the given ones (at least one line, or exactly `count`).
std::string AssertEventStep(FlowRunner& runner, const YAML::Node& v) {
    if (!v.IsMap() || !v["name"]) return "takes a map with at least a name";
    const std::string file = v["file"] ? Scalar(v["file"]) : "analytics";
    if (file != "analytics" && file != "attribution") return "file is analytics or attribution";
    const std::string name = Scalar(v["name"]);
    const std::string path = runner.engine().files().PathOf(file + ".jsonl");
    auto text = Files::ReadAllBytes(path);
    int matches = 0;
    // A file that cannot be read counts as zero matches, so `count: 0` passes and the form without
    // a count fails.
    if (text) {
        size_t start = 0;
        while (start < text->size()) {
            size_t end = text->find('\n', start);
            // The last line may lack its newline; it then ends at the end of the text, and start
            // moves past the size, which stops the loop.
            if (end == std::string::npos) end = text->size();
            // With exceptions turned off, a line that is not valid JSON comes back as discarded
            // and is skipped.
            auto line = nlohmann::json::parse(text->substr(start, end - start), nullptr, false);
            start = end + 1;
            if (line.is_discarded() || line.value("name", "") != name) continue;
            bool all = true;
            if (v["parameters"])
                for (auto kv : v["parameters"]) {
                    // On a record without parameters this yields a null value, which contains no
                    // key, so the record fails to match instead of throwing.
                    const auto& params = line["parameters"];
                    const std::string key = kv.first.as<std::string>();
                    if (!params.contains(key)) {
                        all = false;
                        break;
                    }
                    const auto& have = params[key];
                    const std::string want = Scalar(kv.second);
                    // Values that are not strings are compared by their JSON text, so true matches
                    // `true`. Numbers get a second chance by value: a wanted 5 differs from the
                    // text 5.0 but equals it as a number.
                    const std::string haveText =
                        have.is_string() ? have.get<std::string>() : have.dump();
                    double wantNumber = 0;
                    const bool numbersMatch =
                        have.is_number() && YAML::convert<double>::decode(kv.second, wantNumber) &&
                        have.get<double>() == wantNumber;
                    if (haveText != want && !numbersMatch) {
                        all = false;
                        break;
                    }
                }
            if (all) ++matches;
        }
    }
    // With a count the match is exact: 3 matching lines fail `count: 2`, and `count: 0` asserts
    // that the event was not recorded.
    if (v["count"]) {
        const int want = v["count"].as<int>();
        if (matches != want)
            return file + ": " + std::to_string(matches) + " matching " + name + " lines, not " +
                   std::to_string(want);
        return "";
    }
    return matches > 0 ? "" : file + ": no " + name + " line matches";
}

// `set: {clock: "2026-12-02T22:30:00"}`: the device's local time from now on (it runs on with
// the game), so that a plan made after it is the same on every run.
std::string ClockKnob(FlowRunner& runner, const YAML::Node& v) {
    auto when = LocalClock::ParseIso(Scalar(v));
    if (!when) return "clock takes a local time such as 2026-12-02T22:30:00";
    // Goes straight to the running engine's clock and not into ServiceState, so Apply does not
    // repeat it at later launches.
    runner.engine().clock().SetFixed(*when);
    return "";
}

// `assertReminders: N`: the reminders pending with the device's notification service.
std::string AssertRemindersStep(FlowRunner&, const YAML::Node& v) {
    NotificationManager* planner = NotificationManager::instance.get();
    // The cast gives null for any other kind of manager, so a missing planner and a planner on
    // another service end in the same message.
    auto* local = planner ? dynamic_cast<LocalNotifications*>(planner->manager.get()) : nullptr;
    if (!local) return "there is no reminder planner on the local notifications";
    const int have = static_cast<int>(local->Pending().size());
    return have == v.as<int>() ? "" : std::to_string(have) + " reminders are pending";
}

}  // namespace

// The names given here are the keys a flow writes. Every registered function returns an empty
// string on success and otherwise the reason it failed.
void ServiceKnobs::Register() {
    FlowRunner::RegisterKnob("ads", AdsKnob);
    FlowRunner::RegisterKnob("remoteConfig", RemoteConfigKnob);
    FlowRunner::RegisterKnob("dependencies", DependenciesKnob);
    FlowRunner::RegisterKnob("review", ReviewKnob);
    FlowRunner::RegisterKnob("internet", InternetKnob);
    FlowRunner::RegisterStep("closeAd", CloseAdStep);
    FlowRunner::RegisterStep("earnReward", EarnRewardStep);
    FlowRunner::RegisterStep("adRequest", AdRequestStep);
    FlowRunner::RegisterStep("assertEvent", AssertEventStep);
    FlowRunner::RegisterStep("assertReminders", AssertRemindersStep);
    FlowRunner::RegisterKnob("clock", ClockKnob);
}
