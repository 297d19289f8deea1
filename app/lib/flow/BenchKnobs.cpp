// Measuring steps for scripts/bench. A flow drives the app into a state; these steps measure
// that state and print one line "  bench-result {json}" each (measured, never asserted):
//   benchFrames: {label: quiz_turn, frames: 120}
//     frames of the state back to back: CPU and wall time per frame; under callgrind the
//     instructions of exactly those frames (run with --instr-atstart=no: collection starts
//     and stops here, and the counts are dumped under the label).
//   benchDesktop: {label: home, frames: 300, draws: out/home.draws, paced: false}
//     the same state drawn into a real window by the desktop renderer: CPU per frame and
//     resident memory; `draws` writes what the frame draws, for the plain SDL2 program that
//     gives the floor of this renderer (bench/floor).
#include "app/lib/flow/BenchKnobs.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/lib/FlowRunner.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/ProcessStats.h"
#include "platform/desktop/FontLocator.h"
#include "platform/desktop/OffscreenRenderer.h"
#include "platform/desktop/ReferenceViewport.h"
#include "platform/desktop/SdlRenderer.h"
#include "platform/desktop/SdlWindow.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputSystem.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
// Defined only where valgrind's header is installed; elsewhere its client requests are left out of
// the build and UnderCallgrind() is false.
#define GLYPHIE_CALLGRIND 1
#endif

namespace {

using Json = nlohmann::json;
using WallClock = std::chrono::steady_clock;

bool UnderCallgrind() {
#ifdef GLYPHIE_CALLGRIND
    // Non-zero under valgrind's other tools too, and a nesting depth rather than a flag, hence the
    // comparison.
    return RUNNING_ON_VALGRIND != 0;
#else
    return false;
#endif
}

void Report(const Json& result) {
    // One line a result, flushed at once so that a script reading a pipe sees it as soon as it is
    // measured.
    std::printf("  bench-result %s\n", result.dump().c_str());
    std::fflush(stdout);
}

// A missing key, or one that holds a list or a map, gives the fallback, so callers need not test
// for it first.
std::string Scalar(const YAML::Node& n, const std::string& fallback = "") {
    return n && n.IsScalar() ? n.Scalar() : fallback;
}

// Frames stepped one after another, or each at its time on a 60 Hz clock when paced.
struct FrameLoop {
    FlowRunner& runner;
    bool paced;
    // The clock starts when the loop is built, and each paced step moves it by one fixed step.
    // Sleeping until a set time keeps one late wake-up from delaying all later frames. After a
    // slow frame the next ones run without sleep until they catch up: with 16.7 ms steps, a first
    // frame ending at 56.7 ms finds the marks at 33.3 and 50 already past, and quick frames wait
    // again at 66.7.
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

// Like BenchDesktop, answers with an empty string when it went well and with a message otherwise.
// The renderer in place is left as it is.
std::string BenchFrames(FlowRunner& runner, const YAML::Node& v) {
    const std::string label = Scalar(v["label"], "frames");
    const int frames = v["frames"] ? v["frames"].as<int>() : 120;
    // At least one frame is needed for the divisions by frames and for the median's index.
    if (frames < 1 || frames > 100000) return "frames is a count between 1 and 100000";
    const bool callgrind = UnderCallgrind();
    std::vector<double> each;
    each.reserve(static_cast<size_t>(frames));
#ifdef GLYPHIE_CALLGRIND
    if (callgrind) {
        // Collection starts and the counters are cleared before the first clock reading, so
        // neither the flow's earlier steps nor this switch itself enter the figures.
        CALLGRIND_START_INSTRUMENTATION;
        CALLGRIND_ZERO_STATS;
    }
#endif
    // Process CPU time adds up the threads, so work done beside the main thread counts and the
    // total may exceed the wall time. It also includes the clock readings around each frame.
    const double cpu0 = ProcessStats::CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    const auto wall0 = WallClock::now();
    for (int i = 0; i < frames; ++i) {
        const double t0 = ProcessStats::CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        runner.StepFrames(1);
        each.push_back(ProcessStats::CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - t0);
    }
    const double cpu = ProcessStats::CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpu0;
    const double wall = std::chrono::duration<double>(WallClock::now() - wall0).count();
#ifdef GLYPHIE_CALLGRIND
    if (callgrind) {
        // Dumped before collection stops and before the sort and the report, which would otherwise
        // be counted as part of the frames.
        CALLGRIND_DUMP_STATS_AT(label.c_str());
        CALLGRIND_STOP_INSTRUMENTATION;
    }
#endif
    // Sorted for the median, which a few slow frames hardly move, unlike the mean. For an even
    // count it is the upper of the two middle values: index 60 of 0 to 119 with the default 120
    // frames.
    std::sort(each.begin(), each.end());
    Report({{"kind", "frames"},
            {"label", label},
            {"frames", frames},
            {"callgrind", callgrind},
            {"components", runner.engine().componentCount()},
            {"cpu_us_per_frame", cpu * 1e6 / frames},
            {"cpu_us_median", each[each.size() / 2] * 1e6},
            {"wall_us_per_frame", wall * 1e6 / frames}});
    return "";
}

// ---- what the desktop renderer draws, for the plain SDL2 program ----

// Walks the widget trees as the desktop painter does (the same visibility, alpha, clipping and
// placement rules) and writes one line a drawing call, in the order they are made.
class DrawList {
  public:
    explicit DrawList(const ReferenceViewport& vp) : vp_(vp) {}

    // Starts every root at full opacity with the whole stage as its clip. Lines and counters are
    // only added to, so a DrawList serves for one walk.
    void Walk() {
        const SDL_Stage stage{
            static_cast<int>(std::lround(vp_.offsetX)), static_cast<int>(std::lround(vp_.offsetY)),
            static_cast<int>(std::lround(ReferenceViewport::kWidth * vp_.scale)),
            static_cast<int>(std::lround(ReferenceViewport::kHeight * vp_.scale))};
        // The painter starts unclipped; the stage is the clip restored after a mask.
        for (GameObject* root : InputSystem::SortedRoots()) Node(root, 1.f, stage);
    }
    const std::vector<std::string>& lines() const { return lines_; }
    // Counts of the lines written, by kind; clip lines are not counted. A partly filled radial
    // image counts as a radial whether or not it has a picture.
    int pictures = 0, fills = 0, texts = 0, raws = 0, radials = 0;

  private:
    // A clip rectangle in whole window pixels, x and y being its top left corner.
    struct SDL_Stage {
        int x, y, w, h;
    };
    // x, y, w and h are window pixels, while scaleX and scaleY are the widget's own scale without
    // the viewport's.
    struct Place {
        float x, y, w, h, scaleX, scaleY;
        bool flipX, flipY;
    };

    // Clamps first, then rounds: 0.5 becomes 127.5 and so 128. The drawing methods also use it as
    // their test of visibility, so an alpha too faint to reach 1 of 255 writes no line.
    static int Byte(float v) {
        return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * 255));
    }
    static std::string Rgba(Color c) {
        return fmt::format("{} {} {} {}", Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a));
    }

    void Clip(const SDL_Stage& s) {
        lines_.push_back(fmt::format("clip {} {} {} {}", s.x, s.y, s.w, s.h));
    }

    // Maps two opposite corners of the local rect and takes the box between them. A mirrored
    // widget shows by its corners changing sides: a width of 100 at scale -2 puts b.x 200 to the
    // left of a.x, which gives scaleX 2 with flipX set. A rect without width or height gets scale
    // 0 there, and TextLine then skips it.
    Place PlaceOf(GameObject* go) const {
        RectTransform* rt = go->rectTransform();
        Rect r = rt->rect();
        Vector2 a = rt->TransformPoint({r.x, r.y});
        Vector2 b = rt->TransformPoint({r.xMax(), r.yMax()});
        const float x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
        const float y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
        // The larger y is the top edge, since y grows upwards in the reference space and downwards
        // in the window.
        return {vp_.PixelX(x0),
                vp_.PixelY(y1),
                (x1 - x0) * vp_.scale,
                (y1 - y0) * vp_.scale,
                r.width != 0 ? (x1 - x0) / r.width : 0,
                r.height != 0 ? (y1 - y0) / r.height : 0,
                a.x > b.x,
                a.y > b.y};
    }

    // Writes an object before its children, so that children lie on top. alpha is passed by value:
    // a group dims what is below it but not its siblings. An inactive or destroyed object takes
    // its whole subtree with it.
    void Node(GameObject* go, float alpha, const SDL_Stage& clip) {
        if (!go->activeSelf() || go->IsDestroyed()) return;
        bool masks = false;
        // Groups and masks are gathered before anything is written, so a CanvasGroup also dims an
        // Image that comes ahead of it among the components. Nested groups multiply: 0.5 inside
        // 0.5 leaves 0.25.
        for (auto& c : go->components()) {
            if (!c->enabled() || c->IsDestroyed()) continue;
            if (auto* cg = dynamic_cast<CanvasGroup*>(c.get()))
                alpha *= cg->alpha;
            else if (dynamic_cast<RectMask2D*>(c.get()))
                masks = true;
        }
        if (alpha <= 0.f) return;
        // Worked out at the first need and then shared. PlaceOf uses rectTransform() without a
        // test, so an object that neither draws nor masks is never asked for one.
        std::optional<Place> place;
        for (auto& c : go->components()) {
            if (!c->enabled() || c->IsDestroyed()) continue;
            if (auto* img = dynamic_cast<Image*>(c.get())) {
                if (!place) place = PlaceOf(go);
                ImageLine(*img, *place, alpha);
            } else if (auto* raw = dynamic_cast<RawImage*>(c.get())) {
                if (!place) place = PlaceOf(go);
                RawLine(*raw, *place, alpha);
            } else if (auto* txt = dynamic_cast<Text*>(c.get())) {
                if (!place) place = PlaceOf(go);
                TextLine(*txt, *place, alpha);
            }
        }
        if (go->children().empty()) return;
        SDL_Stage inner = clip;
        // The object's own graphics were written above under the outer clip; its mask cuts only
        // the children.
        if (masks) {
            if (!place) place = PlaceOf(go);
            // Rounded outwards so that partly covered pixels stay in, then cut to the outer clip.
            // A mask from 10.4 to 30.6 becomes 10 to 31, and under an outer clip that ends at 25
            // it keeps 10 to 25, a width of 15.
            const int x0 = static_cast<int>(std::floor(place->x));
            const int y0 = static_cast<int>(std::floor(place->y));
            const int x1 = static_cast<int>(std::ceil(place->x + place->w));
            const int y1 = static_cast<int>(std::ceil(place->y + place->h));
            const int ix0 = std::max(x0, clip.x), iy0 = std::max(y0, clip.y);
            const int ix1 = std::min(x1, clip.x + clip.w), iy1 = std::min(y1, clip.y + clip.h);
            inner = {ix0, iy0, std::max(0, ix1 - ix0), std::max(0, iy1 - iy0)};
            // Returning before the clip line is written leaves the outer clip in force, so none
            // has to be restored.
            if (inner.w <= 0 || inner.h <= 0) return;
            Clip(inner);
        }
        for (size_t i = 0; i < go->children().size(); ++i) Node(go->Child(i), alpha, inner);
        // Pairs with Clip(inner) above; without it the siblings that follow would be cut by this
        // mask.
        if (masks) Clip(clip);
    }

    void ImageLine(const Image& img, const Place& p, float alpha) {
        Color c = img.color;
        c.a *= alpha;
        if (Byte(c.a) == 0 || p.w <= 0 || p.h <= 0) return;
        const bool hasPicture = img.sprite && !img.sprite->path.empty();
        // fillAmount matters only when a fill method is set; otherwise the image counts as full.
        const float amount =
            img.fillMethod == FillMethod::None ? 1.f : std::clamp(img.fillAmount, 0.f, 1.f);
        if (amount <= 0.f) return;
        // A full image goes out as method 0 whatever its fill method, so a radial one at 1.0
        // counts as a picture or a fill.
        const int method = amount < 1.f ? static_cast<int>(img.fillMethod) : 0;
        if (method == static_cast<int>(FillMethod::Radial360))
            ++radials;
        else if (hasPicture)
            ++pictures;
        else
            ++fills;
        // pic <path|-> <preserveAspect> <fill method> <amount> <origin> x y w h r g b a fx fy
        lines_.push_back(fmt::format(
            "pic {} {} {} {} {} {} {} {} {} {} {} {}", hasPicture ? img.sprite->path : "-",
            img.preserveAspect ? 1 : 0, method, amount, img.fillOrigin, p.x, p.y, p.w, p.h, Rgba(c),
            p.flipX ? 1 : 0, p.flipY ? 1 : 0));
    }

    void RawLine(const RawImage& img, const Place& p, float alpha) {
        Color c = img.color;
        c.a *= alpha;
        if (Byte(c.a) == 0 || p.w <= 0 || p.h <= 0) return;
        const auto& t = img.texture;
        // Without a texture a plain rectangle in the image's colour is written, in the same form
        // as an Image without a picture.
        if (!t) {
            ++fills;
            lines_.push_back(
                fmt::format("pic - 0 0 1 0 {} {} {} {} {} 0 0", p.x, p.y, p.w, p.h, Rgba(c)));
            return;
        }
        if (t->width <= 0 || t->height <= 0) return;
        ++raws;
        // Only the texture's size is written, not its pixels.
        lines_.push_back(fmt::format("raw {} {} {} {} {} {} {} {} {}", t->width, t->height, p.x,
                                     p.y, p.w, p.h, Rgba(c), p.flipX ? 1 : 0, p.flipY ? 1 : 0));
    }

    void TextLine(const Text& text, const Place& p, float alpha) {
        Color c = text.color;
        c.a *= alpha;
        if (text.text.empty() || Byte(c.a) == 0 || p.scaleX <= 0 || p.scaleY <= 0) return;
        ++texts;
        const int px = static_cast<int>(std::lround(text.fontSize * vp_.scale));
        // Takes the widget's scale out again, so the wrap width is in the same unscaled pixels as
        // px, and the scales are written beside it. A local width of 100 at scaleX 3 and viewport
        // scale 0.5 gives p.w 150 and wraps at 50. The test for a positive scale above keeps this
        // division valid.
        const int wrap = std::max(0, static_cast<int>(std::lround(p.w / p.scaleX)));
        const int align = text.alignment == TextAlign::Left    ? 0
                          : text.alignment == TextAlign::Right ? 2
                                                               : 1;
        // The text runs to the end of its line, so a line break in it must be escaped; doubling
        // the backslash keeps a typed backslash and n distinct from that.
        std::string escaped;
        for (char ch : text.text) {
            if (ch == '\n')
                escaped += "\\n";
            else if (ch == '\\')
                escaped += "\\\\";
            else
                escaped += ch;
        }
        // text px wrap align scaleX scaleY x y w h r g b a <text to the end of the line>
        lines_.push_back(fmt::format("text {} {} {} {} {} {} {} {} {} {} {}", px, wrap, align,
                                     p.scaleX, p.scaleY, p.x, p.y, p.w, p.h, Rgba(c), escaped));
    }

    ReferenceViewport vp_;
    std::vector<std::string> lines_;
};

// Puts a window renderer into the running engine, measures, lists what the state draws and leaves
// an offscreen renderer behind. Warm-up frames keep first-time loading out of the figures, but
// they move the flow's state on just as the measured ones do.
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
    engine.SetRenderer(std::make_unique<SdlRenderer>(window, contentDir));
    // Built once the window is open, because its clock starts here; time spent opening the window
    // would make paced frames hurry to catch up.
    FrameLoop loop{runner, paced};
    for (int i = 0; i < warmup; ++i) loop.Step();
    const double cpu0 = ProcessStats::CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    // This thread's share alone; the rest of the process figure was spent on other threads.
    const double main0 = ProcessStats::CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    const auto wall0 = WallClock::now();
    long maxRssKb = 0;
    for (int i = 0; i < frames; ++i) {
        loop.Step();
        // Read every tenth frame only, as the reading itself falls within the measured time.
        if (i % 10 == 0) maxRssKb = std::max(maxRssKb, ProcessStats::StatusKb("VmRSS"));
    }
    const double cpu = ProcessStats::CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpu0;
    const double mainCpu = ProcessStats::CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - main0;
    const double wall = std::chrono::duration<double>(WallClock::now() - wall0).count();
    const long rssKb = ProcessStats::StatusKb("VmRSS");
    maxRssKb = std::max(maxRssKb, rssKb);
    // The kernel's own peak for the whole life of the process, so it can come from before this
    // step and exceed the sampled maximum.
    const long hwmKb = ProcessStats::StatusKb("VmHWM");

    int w = 0, h = 0;
    window->OutputSize(&w, &h);
    // Walked after the clocks are read, so it costs the figures nothing. It shows the state after
    // the last frame, fitted to the window's real output size, which may differ from the size
    // asked for.
    DrawList list(ReferenceViewport::Fit(w, h));
    list.Walk();
    if (v["draws"]) {
        const std::string path = Scalar(v["draws"]);
        std::ofstream out(path);
        out << "window " << o.windowWidth << ' ' << o.windowHeight << '\n';
        out << "content " << contentDir << '\n';
        out << "font " << FontLocator::DefaultFont(contentDir) << '\n';
        for (const auto& line : list.lines()) out << line << '\n';
        if (!out) return "cannot write " + path;
    }
    // Asked for while the window is still there, for the report below.
    const std::string renderer = window->rendererName();
    // Replaces the window's renderer before the window is let go, so later steps of the flow still
    // have one to draw with.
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
            {"pictures", list.pictures},
            {"fills", list.fills},
            {"radials", list.radials},
            {"raws", list.raws},
            {"texts", list.texts}});
    return "";
}

}  // namespace

void BenchKnobs::Register() {
    FlowRunner::RegisterStep("benchFrames", BenchFrames);
    FlowRunner::RegisterStep("benchDesktop", BenchDesktop);
}
