// benchOpen: {label: level_list_1040, tap: btnGallery, until: PopupLevel/LevelItem_0,
//             timeout: 3, baseline: 30}
//   What opening a list costs: `baseline` frames of the state before the tap give the frame's
//   own cost; then a touch on `tap` and frames until `until` is shown. Reports the CPU of
//   those frames above that many baseline frames ("open_cpu_us"), the costliest of them above
//   the baseline ("open_peak_us", the frame that builds the list), and under callgrind the
//   instructions of exactly those frames (dumped under the label; the baseline frames under
//   the label with "_before"). Measured, never asserted.
#include "testkit/flow/ListOpenBench.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/ProcessStats.h"
#include "platform/ui/InputSystem.h"
#include "platform/ui/RectTransform.h"
#include "testkit/FlowRunner.h"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define GLYPHIE_CALLGRIND 1
#endif

namespace {

double Cpu() {
    return ProcessStats::CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
}

bool UnderCallgrind() {
#ifdef GLYPHIE_CALLGRIND
    return RUNNING_ON_VALGRIND != 0;
#else
    return false;
#endif
}

// One frame, timed; under callgrind only the frame is collected, not the checks between.
double TimedStep(FlowRunner& runner, bool collect) {
#ifdef GLYPHIE_CALLGRIND
    if (collect) CALLGRIND_TOGGLE_COLLECT;
#endif
    const double t0 = Cpu();
    runner.StepFrames(1);
    const double t = Cpu() - t0;
#ifdef GLYPHIE_CALLGRIND
    if (collect) CALLGRIND_TOGGLE_COLLECT;
#endif
    (void)collect;
    return t;
}

bool Shown(FlowRunner& runner, const std::string& path) {
    auto all = runner.FindAll(path);
    return all.size() == 1 && FlowRunner::IsShown(all[0]);
}

std::string BenchOpen(FlowRunner& runner, const YAML::Node& v) {
    if (!v.IsMap() || !v["tap"] || !v["until"])
        return "benchOpen takes {label, tap: PATH, until: PATH, timeout, baseline}";
    const std::string label = v["label"] ? v["label"].as<std::string>() : "open";
    const std::string until = v["until"].as<std::string>();
    const double timeout = v["timeout"] ? v["timeout"].as<double>() : 3.0;
    const int baseline = v["baseline"] ? v["baseline"].as<int>() : 30;
    if (baseline < 1 || baseline > 10000) return "baseline is a count between 1 and 10000";
    std::string err;
    GameObject* target = runner.FindOne(v["tap"].as<std::string>(), &err);
    if (!target) return err;
    if (Shown(runner, until)) return "'" + until + "' is shown before the tap";

    const bool callgrind = UnderCallgrind();
#ifdef GLYPHIE_CALLGRIND
    if (callgrind) {
        CALLGRIND_START_INSTRUMENTATION;
        CALLGRIND_TOGGLE_COLLECT;  // off but for the measured frames
        CALLGRIND_ZERO_STATS;
    }
#endif
    std::vector<double> before;
    for (int i = 0; i < baseline; ++i) before.push_back(TimedStep(runner, callgrind));
    std::sort(before.begin(), before.end());
    const double frame = before[before.size() / 2];
#ifdef GLYPHIE_CALLGRIND
    if (callgrind) {
        const std::string base = label + "_before";
        CALLGRIND_DUMP_STATS_AT(base.c_str());
        CALLGRIND_ZERO_STATS;
    }
#endif
    std::vector<double> open;
    const Vector2 at = target->rectTransform()->WorldCenter();
    InputSystem& in = runner.engine().input();
    in.QueuePointerDown(at);
    open.push_back(TimedStep(runner, callgrind));
    in.QueuePointerUp(at);
    open.push_back(TimedStep(runner, callgrind));
    const int limit = static_cast<int>(timeout / runner.engine().options().fixedDeltaTime + 0.5);
    bool shown = Shown(runner, until);
    for (int i = 0; i < limit && !shown; ++i) {
        open.push_back(TimedStep(runner, callgrind));
        shown = Shown(runner, until);
    }
#ifdef GLYPHIE_CALLGRIND
    if (callgrind) {
        CALLGRIND_DUMP_STATS_AT(label.c_str());
        CALLGRIND_TOGGLE_COLLECT;
        CALLGRIND_STOP_INSTRUMENTATION;
    }
#endif
    if (!shown)
        return "'" + until + "' is not shown " + std::to_string(timeout) + " s after the tap";
    double total = 0, peak = 0;
    for (double t : open) {
        total += t;
        peak = std::max(peak, t);
    }
    const nlohmann::json result = {
        {"kind", "open"},
        {"label", label},
        {"frames", open.size()},
        {"baseline_frames", baseline},
        {"callgrind", callgrind},
        {"frame_cpu_us", frame * 1e6},
        {"open_cpu_us", std::max(0.0, total - frame * static_cast<double>(open.size())) * 1e6},
        {"open_peak_us", std::max(0.0, peak - frame) * 1e6}};
    std::printf("  bench-result %s\n", result.dump().c_str());
    std::fflush(stdout);
    return "";
}

}  // namespace

void ListOpenBench::Register() {
    FlowRunner::RegisterStep("benchOpen", BenchOpen);
}
