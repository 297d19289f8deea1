// Measuring steps for scripts/bench. A flow drives the app into a state; these steps measure
// that state and print one line "  bench-result {json}" each (measured, never asserted):
//   benchFrames: {label: quiz_turn, frames: 120, paced: false}
//     frames of the state back to back (or on a 60 Hz clock when paced, for work done on other
//     threads at the pace of the clock, as a clip's decoding): CPU of the whole process and
//     wall time per frame; under callgrind the instructions of exactly those frames, every
//     thread's (run with --instr-atstart=no: collection starts and stops here, and the counts
//     are dumped under the label); resident size after the first tenth of them, at half
//     way and at the end.
//   benchDesktop: {label: home, frames: 300, draws: out/home.draws, paced: false}
//     the same state drawn into a real window by the desktop renderer: CPU per frame and
//     resident memory; `draws` writes what the frame draws, for the plain SDL2 program that
//     gives the floor of this renderer (bench/floor).
#include "testkit/flow/BenchKnobs.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "platform/Engine.h"
#include "platform/ProcessStats.h"
#include "platform/desktop/DrawList.h"
#include "platform/desktop/FontLocator.h"
#include "platform/desktop/OffscreenRenderer.h"
#include "platform/desktop/ReferenceViewport.h"
#include "platform/desktop/SdlRenderer.h"
#include "platform/desktop/SdlWindow.h"
#include "platform/ui/Image.h"
#include "testkit/FlowRunner.h"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define GLYPHIE_CALLGRIND 1
#endif

namespace {

using Json = nlohmann::json;
using WallClock = std::chrono::steady_clock;

bool UnderCallgrind() {
#ifdef GLYPHIE_CALLGRIND
    return RUNNING_ON_VALGRIND != 0;
#else
    return false;
#endif
}

void Report(const Json& result) {
    std::printf("  bench-result %s\n", result.dump().c_str());
    std::fflush(stdout);
}

std::string Scalar(const YAML::Node& n, const std::string& fallback = "") {
    return n && n.IsScalar() ? n.Scalar() : fallback;
}

// Frames stepped one after another, or each at its time on a 60 Hz clock when paced.
struct FrameLoop {
    FlowRunner& runner;
    bool paced;
    WallClock::time_point due = WallClock::now();
    void Step() {
        if (paced) {
            due += std::chrono::duration_cast<WallClock::duration>(
                std::chrono::duration<double>(runner.engine().options().fixedDeltaTime));
            std::this_thread::sleep_until(due);
        }
        runner.StepFrames(1);
    }
};

std::string BenchFrames(FlowRunner& runner, const YAML::Node& v) {
    const std::string label = Scalar(v["label"], "frames");
    const int frames = v["frames"] ? v["frames"].as<int>() : 120;
    if (frames < 1 || frames > 100000) return "frames is a count between 1 and 100000";
    const bool paced = v["paced"] && v["paced"].as<bool>();
    const bool callgrind = UnderCallgrind();
    FrameLoop loop{runner, paced};
    // Filled in now, so that its pages are resident before the first frame: a long run's
    // samples (800 KB for 100,000 frames) would otherwise look like the frames' own growth.
    std::vector<double> each(static_cast<size_t>(frames), 0.0);
#ifdef GLYPHIE_CALLGRIND
    if (callgrind) {
        CALLGRIND_START_INSTRUMENTATION;
        CALLGRIND_ZERO_STATS;
    }
#endif
    const double cpu0 = ProcessStats::CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    const auto wall0 = WallClock::now();
    loop.due = wall0;
    // Resident size once the first tenth of the frames has settled caches in, half way and at
    // the end: a long run shows whether frames leave anything behind.
    long rssSettledKb = 0, rssHalfKb = 0;
    for (int i = 0; i < frames; ++i) {
        const double t0 = ProcessStats::CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        loop.Step();
        each[static_cast<size_t>(i)] = ProcessStats::CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - t0;
        if (i == frames / 10) rssSettledKb = ProcessStats::StatusKb("VmRSS");
        if (i == frames / 2) rssHalfKb = ProcessStats::StatusKb("VmRSS");
    }
    const long rssEndKb = ProcessStats::StatusKb("VmRSS");
    const double cpu = ProcessStats::CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpu0;
    const double wall = std::chrono::duration<double>(WallClock::now() - wall0).count();
#ifdef GLYPHIE_CALLGRIND
    if (callgrind) {
        CALLGRIND_DUMP_STATS_AT(label.c_str());
        CALLGRIND_STOP_INSTRUMENTATION;
    }
#endif
    std::sort(each.begin(), each.end());
    Report({{"kind", "frames"},
            {"label", label},
            {"frames", frames},
            {"paced", paced},
            {"callgrind", callgrind},
            {"components", runner.engine().componentCount()},
            {"cpu_us_per_frame", cpu * 1e6 / frames},
            {"cpu_us_median", each[each.size() / 2] * 1e6},
            {"wall_us_per_frame", wall * 1e6 / frames},
            {"rss_settled_mb", static_cast<double>(rssSettledKb) / 1024.0},
            {"rss_half_mb", static_cast<double>(rssHalfKb) / 1024.0},
            {"rss_end_mb", static_cast<double>(rssEndKb) / 1024.0}});
    return "";
}

// What the frame draws, by kind, as the benchmark reports it.
struct DrawCounts {
    int pictures = 0, fills = 0, texts = 0, raws = 0, radials = 0;
    explicit DrawCounts(const std::vector<DrawCommand>& commands) {
        for (const DrawCommand& d : commands) {
            switch (d.kind) {
                case DrawCommand::Kind::Clip:
                    break;
                case DrawCommand::Kind::Picture:
                    ++(d.fillMethod == static_cast<int>(FillMethod::Radial360) ? radials
                       : d.picture                                             ? pictures
                                                                               : fills);
                    break;
                case DrawCommand::Kind::Raw:
                    ++raws;
                    break;
                case DrawCommand::Kind::Text:
                    ++texts;
                    break;
            }
        }
    }
};

std::string BenchDesktop(FlowRunner& runner, const YAML::Node& v) {
    const std::string label = Scalar(v["label"], "desktop");
    const int frames = v["frames"] ? v["frames"].as<int>() : 300;
    const int warmup = v["warmup"] ? v["warmup"].as<int>() : 30;
    const bool paced = v["paced"] && v["paced"].as<bool>();
    if (frames < 1 || frames > 100000 || warmup < 0)
        return "frames is a count between 1 and 100000";
    if (UnderCallgrind()) {
        // Software drawing under valgrind measures nothing of use and takes minutes.
        Report({{"kind", "desktop"}, {"label", label}, {"skipped", true}});
        return "";
    }
    const AppOptions& o = runner.app().options();
    std::string err;
    auto window = SdlWindow::Open("Glyphie ABC", o.windowWidth, o.windowHeight, false, &err);
    if (!window) return "no window (run under xvfb-run): " + err;
    Engine& engine = runner.engine();
    const std::string contentDir = runner.app().contentDir();
    auto sdl = std::make_unique<SdlRenderer>(window, contentDir);
    // The row times drawing a frame against the plain program drawing the same list, so each
    // frame is drawn whole even where nothing changed (the still-screen row measures skipping).
    sdl->SetRedrawEveryFrame(true);
    engine.SetRenderer(std::move(sdl));
    FrameLoop loop{runner, paced};
    for (int i = 0; i < warmup; ++i) loop.Step();
    const double cpu0 = ProcessStats::CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    const double main0 = ProcessStats::CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    const auto wall0 = WallClock::now();
    long maxRssKb = 0;
    for (int i = 0; i < frames; ++i) {
        loop.Step();
        if (i % 10 == 0) maxRssKb = std::max(maxRssKb, ProcessStats::StatusKb("VmRSS"));
    }
    const double cpu = ProcessStats::CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpu0;
    const double mainCpu = ProcessStats::CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - main0;
    const double wall = std::chrono::duration<double>(WallClock::now() - wall0).count();
    const long rssKb = ProcessStats::StatusKb("VmRSS");
    maxRssKb = std::max(maxRssKb, rssKb);
    const long hwmKb = ProcessStats::StatusKb("VmHWM");

    int w = 0, h = 0;
    window->OutputSize(&w, &h);
    DrawList list;
    list.Build(ReferenceViewport::Fit(w, h));
    const DrawCounts counts(list.commands());
    if (v["draws"]) {
        const std::string path = Scalar(v["draws"]);
        std::ofstream out(path);
        out << "window " << o.windowWidth << ' ' << o.windowHeight << '\n';
        out << "content " << contentDir << '\n';
        out << "font " << FontLocator::DefaultFont(contentDir) << '\n';
        for (const DrawCommand& d : list.commands()) out << DrawCommandFormat::Write(d) << '\n';
        if (!out) return "cannot write " + path;
    }
    const std::string renderer = window->rendererName();
    engine.SetRenderer(
        std::make_unique<OffscreenRenderer>(o.windowWidth, o.windowHeight, contentDir));
    window.reset();
    Report({{"kind", "desktop"},
            {"label", label},
            {"frames", frames},
            {"renderer", renderer},
            {"cpu_ms_per_frame", cpu * 1e3 / frames},
            {"main_thread_ms_per_frame", mainCpu * 1e3 / frames},
            {"wall_ms_per_frame", wall * 1e3 / frames},
            {"rss_mb", static_cast<double>(rssKb) / 1024.0},
            {"max_rss_mb", static_cast<double>(maxRssKb) / 1024.0},
            {"hwm_mb", static_cast<double>(hwmKb) / 1024.0},
            {"pictures", counts.pictures},
            {"fills", counts.fills},
            {"radials", counts.radials},
            {"raws", counts.raws},
            {"texts", counts.texts}});
    return "";
}

}  // namespace

void BenchKnobs::Register() {
    FlowRunner::RegisterStep("benchFrames", BenchFrames);
    FlowRunner::RegisterStep("benchDesktop", BenchDesktop);
}
