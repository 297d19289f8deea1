/*
 * Builds its tweens once, outside the timed loop, then measures how long the manager takes to step
 * them by a sixtieth of a second. No call here hands a tween to the manager, so it's made current
 * before the first is created.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/Object.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenManager.h"

namespace {

struct BenchThing : Object {
    float value = 0;
};

// One frame of a busy screen: a thousand targeted tweens (endless, so none drop out), a tenth
// of them inside sequences.
void BM_TickThousandTweens(benchmark::State& state) {
    TweenManager manager;
    TweenManager::SetCurrent(&manager);
    std::vector<std::shared_ptr<BenchThing>> things;
    for (int i = 0; i < 1000; ++i) {
        auto t = std::make_shared<BenchThing>();
        BenchThing* raw = t.get();
        // Durations run from 0.5 s to 1.499 s, so the tweens don't all turn round on the same
        // tick.
        auto make = [&] {
            return Tween::To(
                       Ref<Object>(t), [raw] { return raw->value; },
                       [raw](float v) { raw->value = v; }, 1.f, 0.5f + 0.001f * i)
                .SetLoops(-1, LoopType::Yoyo);
        };
        if (i % 10 == 0)
            Sequence::Create().Append(make().SetLoops(1)).AppendInterval(0.1f).SetLoops(-1);
        else
            make();
        // The lambdas hold raw pointers; this vector keeps their objects alive, and its growth
        // moves only the shared_ptrs.
        things.push_back(std::move(t));
    }
    for (auto _ : state) {
        manager.Tick(1.f / 60, 1.f / 60);
        benchmark::DoNotOptimize(things[0]->value);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
    // The manager is a local, so the global pointer is cleared before it goes.
    TweenManager::SetCurrent(nullptr);
}
BENCHMARK(BM_TickThousandTweens);

}  // namespace
