/*
 * Measures the CPU cost of one engine step under a chosen load of updating components, looping
 * tweens and waiting coroutines. BenchEngine starts an engine on an empty scene in a temporary
 * folder, Populate fills it, and the timed loop then only steps it. The engine must exist before
 * Populate runs, and the load stays constant while timing.
 */
#include <benchmark/benchmark.h>

#include <filesystem>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/tween/TweenUi.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace {
class Spinner : public Component {
  public:
    float angle = 0;
    void Update() override { angle += 0.5f; }
};

class Waiter : public Component {};

struct BenchEngine {
    std::string dir;
    std::unique_ptr<Engine> engine;
    BenchEngine() {
        char tmpl[] = "/tmp/glyphie-bench-XXXXXX";
        dir = mkdtemp(tmpl);
        Log::SetStderr(false);
        EngineOptions o;
        o.dataDir = dir;
        engine = std::make_unique<Engine>(o);
        engine->RegisterScene(0, "Bench", [] {});
        engine->StartScene(0);
    }
    ~BenchEngine() {
        // The engine goes first, so its data folder still exists while it shuts down.
        engine.reset();
        std::filesystem::remove_all(dir);
    }
};

Routine WaitForever() {
    // The endless loop keeps the routine from finishing, so the number started stays the same.
    for (;;) co_await Wait(1000.f);
}

// The root and the routine host are made even for zero counts: {1000, 0, 0} gives 1002 objects.
void Populate(int objects, int tweens, int routines) {
    GameObject* root = GameObject::Create("root");
    for (int i = 0; i < objects; ++i)
        GameObject::Create("o" + std::to_string(i), root)->AddComponent<Spinner>();
    for (int i = 0; i < tweens; ++i) {
        auto* go = GameObject::Create("t" + std::to_string(i), root);
        auto* cg = go->AddComponent<CanvasGroup>();
        // Endless loops keep each tween running however many iterations are timed.
        DOFade(cg, 0.f, 1.f).SetLoops(-1, LoopType::Yoyo);
    }
    auto* host = GameObject::Create("routines", root)->AddComponent<Waiter>();
    for (int i = 0; i < routines; ++i) host->StartCoroutine(WaitForever());
}

void BM_Frame(benchmark::State& state) {
    BenchEngine b;
    Populate(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
             static_cast<int>(state.range(2)));
    // Two untimed frames keep first-frame work out of the measurement.
    b.engine->StepFrames(2);
    for (auto _ : state) b.engine->Step();
    state.SetLabel("objects/tweens/routines");
}
}  // namespace

// Three runs load one kind alone and the last combines them, so its time can be compared with
// their sum.
BENCHMARK(BM_Frame)
    ->Args({1000, 0, 0})
    ->Args({0, 1000, 0})
    ->Args({0, 0, 1000})
    ->Args({1000, 1000, 1000})
    ->Unit(benchmark::kMicrosecond);
