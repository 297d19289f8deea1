#include <string>
#include <vector>

#include "drawing/TracingBoard.h"
#include "drawing/TracingPage.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/ui/InputSystem.h"
#include "platform/ui/RectTransform.h"
#include "testkit/FlowRunner.h"
#include "testkit/flow/FlowKnobs.h"

namespace {
bool ReadFraction(const YAML::Node& n, Vector2* out) {
    if (!n || !n.IsSequence() || n.size() != 2) return false;
    *out = {n[0].as<float>(), n[1].as<float>()};
    return out->x >= 0 && out->x <= 1 && out->y >= 0 && out->y <= 1;
}

// A finger pressed at the first point, moved through the others in even steps (one a frame)
// and lifted at the last.
void Swipe(FlowRunner& runner, const std::vector<Vector2>& points, int stepsPerLeg) {
    InputSystem& in = runner.engine().input();
    in.QueuePointerDown(points.front());
    runner.StepFrames(1);
    for (size_t i = 1; i < points.size(); ++i)
        for (int k = 1; k <= stepsPerLeg; ++k) {
            in.QueuePointerMove(
                Vector2::Lerp(points[i - 1], points[i], static_cast<float>(k) / stepsPerLeg));
            runner.StepFrames(1);
        }
    in.QueuePointerUp(points.back());
    runner.StepFrames(1);
}

int StepsIn(const YAML::Node& v, int fallback) {
    return v.IsMap() && v["steps"] ? v["steps"].as<int>() : fallback;
}

// dragPath: {path: TracingBoard, points: [[0.5, 0.88], [0.22, 0.2]], steps: 8}
// Like `drag`, through every point in turn: fractions of the object's rect from its bottom-left
// corner, `steps` moves between two points.
std::string DragPath(FlowRunner& runner, const YAML::Node& v) {
    if (!v.IsMap() || !v["path"] || !v["points"] || !v["points"].IsSequence())
        return "dragPath takes {path, points: [[x, y], ...], steps}";
    std::string err;
    GameObject* go = runner.FindOne(v["path"].as<std::string>(), &err);
    if (!go) return err;
    const int steps = StepsIn(v, 6);
    if (steps < 1 || steps > 120) return "steps is a count between 1 and 120";
    const Rect r = go->rectTransform()->WorldRect();
    std::vector<Vector2> points;
    for (const YAML::Node& p : v["points"]) {
        Vector2 f;
        if (!ReadFraction(p, &f)) return "each point is [x, y], fractions of the rect, 0..1";
        points.push_back({r.x + f.x * r.width, r.y + f.y * r.height});
    }
    if (points.size() < 2) return "dragPath needs at least two points";
    Swipe(runner, points, steps);
    return "";
}

// traceStroke: {path: TracingBoard, offset: [0, 0.2], steps: 3}
// A finger that follows the board's current stroke from its start dot to its end, through each
// of its points, `offset` (in the letter box, y down) away from it.
std::string TraceStroke(FlowRunner& runner, const YAML::Node& v) {
    const std::string path = v.IsMap() && v["path"] ? v["path"].as<std::string>() : "TracingBoard";
    std::string err;
    GameObject* go = runner.FindOne(path, &err);
    if (!go) return err;
    auto* board = go->GetComponent<TracingBoard>();
    if (!board) return "'" + path + "' is not a tracing board";
    if (board->IsDone()) return "the letter on '" + path + "' is traced already";
    Vector2 offset{0, 0};
    if (v.IsMap() && v["offset"]) {
        const YAML::Node o = v["offset"];
        if (!o.IsSequence() || o.size() != 2) return "offset is [dx, dy] in the letter box";
        offset = {o[0].as<float>(), o[1].as<float>()};
    }
    const int steps = StepsIn(v, 3);
    if (steps < 1 || steps > 120) return "steps is a count between 1 and 120";
    std::vector<Vector2> points;
    for (Vector2 p : board->strokes()[static_cast<size_t>(board->current())])
        points.push_back(board->ToReference(p + offset));
    Swipe(runner, points, steps);
    return "";
}

// assertTracing: {glyph: A, stroke: 1, stars: 1, done: false, celebrating: false}
// What the open tracing page shows: the letter, the stroke to trace next (0 is the first), the
// stars lit, whether the letter is done and whether its celebration is on.
std::string AssertTracing(FlowRunner& runner, const YAML::Node& v) {
    auto* page = runner.engine().FindObjectOfType<TracingPage>(true);
    if (!page) return "there is no tracing page";
    TracingBoard* board = page->board.get();
    if (!board) return "the tracing page has no board";
    if (!page->IsOpen()) return "the tracing page is not open";
    if (v["glyph"] && v["glyph"].as<std::string>() != page->glyph())
        return "the letter is '" + page->glyph() + "'";
    if (v["stroke"] && v["stroke"].as<int>() != board->current())
        return "the next stroke is " + std::to_string(board->current());
    if (v["stars"]) {
        int lit = 0;
        for (const Ref<GameObject>& star : page->starsOn)
            lit += star.get() && FlowRunner::IsShown(star.get()) ? 1 : 0;
        if (lit != v["stars"].as<int>()) return std::to_string(lit) + " stars are lit";
    }
    if (v["done"] && v["done"].as<bool>() != board->IsDone())
        return board->IsDone() ? "the letter is done" : "the letter is not done";
    if (v["celebrating"] && v["celebrating"].as<bool>() != page->IsCelebrating())
        return page->IsCelebrating() ? "the celebration is on" : "there is no celebration";
    return "";
}
}  // namespace

void TracingKnobs::Register() {
    FlowRunner::RegisterStep("dragPath", DragPath);
    FlowRunner::RegisterStep("traceStroke", TraceStroke);
    FlowRunner::RegisterStep("assertTracing", AssertTracing);
}
