#include <chrono>
#include <string>
#include <thread>

#include "content/GlobalState.h"
#include "drawing/PaintCanvas.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputSystem.h"
#include "platform/ui/RectTransform.h"
#include "services/PopupParentGate.h"
#include "testkit/FlowRunner.h"
#include "testkit/flow/FlowKnobs.h"

namespace {
bool ReadPoint(const YAML::Node& n, Vector2* out) {
    if (!n || !n.IsSequence() || n.size() != 2) return false;
    *out = {n[0].as<float>(), n[1].as<float>()};
    return out->x >= 0 && out->x <= 1 && out->y >= 0 && out->y <= 1;
}

// drag: {path: PaintCanvas, from: [0.2, 0.5], to: [0.8, 0.5], steps: 10}
// A finger pressed at `from`, moved in even steps (one a frame) to `to` and lifted; the points
// are fractions of the object's rect, from its bottom-left corner.
std::string Drag(FlowRunner& runner, const YAML::Node& v) {
    if (!v.IsMap() || !v["path"]) return "drag takes {path, from: [x, y], to: [x, y], steps}";
    std::string err;
    GameObject* go = runner.FindOne(v["path"].as<std::string>(), &err);
    if (!go) return err;
    Vector2 from, to;
    if (!ReadPoint(v["from"], &from) || !ReadPoint(v["to"], &to))
        return "from and to are [x, y] fractions of the object's rect, each 0..1";
    const int steps = v["steps"] ? v["steps"].as<int>() : 10;
    if (steps < 1 || steps > 600) return "steps is a count between 1 and 600";
    const Rect r = go->rectTransform()->WorldRect();
    auto at = [&](Vector2 f) { return Vector2{r.x + f.x * r.width, r.y + f.y * r.height}; };
    InputSystem& in = runner.engine().input();
    in.QueuePointerDown(at(from));
    runner.StepFrames(1);
    for (int i = 1; i <= steps; ++i) {
        in.QueuePointerMove(at(Vector2::Lerp(from, to, static_cast<float>(i) / steps)));
        runner.StepFrames(1);
    }
    in.QueuePointerUp(at(to));
    runner.StepFrames(1);
    return "";
}

// assertPainted: {path: PaintCanvas, painted: true}
std::string AssertPainted(FlowRunner& runner, const YAML::Node& v) {
    const std::string path = v.IsMap() && v["path"] ? v["path"].as<std::string>() : "PaintCanvas";
    const bool want = !v.IsMap() || !v["painted"] || v["painted"].as<bool>();
    std::string err;
    GameObject* go = runner.FindOne(path, &err);
    if (!go) return err;
    auto* canvas = go->GetComponent<PaintCanvas>();
    if (!canvas) return "'" + path + "' is not a paint canvas";
    const size_t painted = canvas->surface().PaintedPixels();
    if (want && painted == 0) return "nothing is painted on '" + path + "'";
    if (!want && painted != 0)
        return std::to_string(painted) + " pixels are painted on '" + path + "'";
    return "";
}

// assertGameMode: words   (or abc_tova) — the theme held by the global state.
std::string AssertGameMode(FlowRunner& /*runner*/, const YAML::Node& v) {
    GlobalState* global = GlobalState::instance.get();
    if (!global) return "there is no global state";
    const std::string want = v.as<std::string>();
    if (want != "abc_tova" && want != "words") return "the game modes are abc_tova and words";
    const std::string have = global->gameMode == GameMode::words ? "words" : "abc_tova";
    return have == want ? "" : "the game mode is " + have;
}
// waitPaced: 1.5 — like `wait`, but each frame also takes its time on the wall clock, so work
// that runs on other threads (clips decoded for real) keeps pace with the game.
std::string WaitPaced(FlowRunner& runner, const YAML::Node& v) {
    const double seconds = v.as<double>();
    if (seconds < 0 || seconds > 60) return "waitPaced takes seconds between 0 and 60";
    const double step = runner.engine().options().fixedDeltaTime;
    const int frames = static_cast<int>(seconds / step + 0.5);
    auto next = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(step));
        runner.StepFrames(1);
        std::this_thread::sleep_until(next);
    }
    return "";
}
// `passGate: {}`: a grown-up reads the gate's question and, once its board has popped in, taps
// its digits, each touch through normal hit-testing; `passGate: {wrong: true}` taps one wrong digit
// instead.
std::string PassGate(FlowRunner& runner, const YAML::Node& v) {
    auto* gate = runner.engine().FindObjectOfType<PopupParentGate>(true);
    if (!gate || !gate->IsOpen()) return "the grown-ups' gate is not open";
    const bool wrong = v.IsMap() && v["wrong"] && v["wrong"].as<bool>();
    // As a grown-up would, wait for the board to have popped in.
    for (int i = 0; i < 60 && gate->board && gate->board->localScale().x != 1.f; ++i)
        runner.StepFrames(1);
    const auto digits = gate->Rule().Digits();
    for (size_t i = 0; i < digits.size(); ++i) {
        const int d = wrong ? (digits[i] + 1) % 10 : digits[i];
        GameObject* key = gate->btnDigits[static_cast<size_t>(d)]
                              ? gate->btnDigits[static_cast<size_t>(d)]->gameObject()
                              : nullptr;
        if (!key) return "the gate has no key " + std::to_string(d);
        if (std::string why = runner.WhyNotTappable(key); !why.empty()) return why;
        runner.TapAt(key);
        runner.StepFrames(1);
        if (wrong) break;
    }
    runner.StepFrames(1);  // the last tap's action has run
    return "";
}
}  // namespace

void ShellKnobs::Register() {
    FlowRunner::RegisterStep("passGate", PassGate);
    FlowRunner::RegisterStep("drag", Drag);
    FlowRunner::RegisterStep("assertPainted", AssertPainted);
    FlowRunner::RegisterStep("assertGameMode", AssertGameMode);
    FlowRunner::RegisterStep("waitPaced", WaitPaced);
}
