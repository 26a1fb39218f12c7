// Cost of the tween stage per running tween, with 10,000 tweens: floats through a setter
// (the tween machinery itself), node moves (with the node's transform update), and a
// sequence-heavy mix.
#include "engine/Engine.h"
#include "engine/core/Node.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace Engine;

namespace {

// Measures one runner update of 1/60 with 10,000 tweens alive, for three kinds of tween. Each
// benchmark has its runner in place before creating tweens, sets them to loop with -1 so that they
// do not run out during the timing, and then times Update alone. Items are counted in tweens,
// which makes the rates comparable across the three.
constexpr int kTweens = 10000;


void BM_TweenUpdate_FloatSetters(benchmark::State& state) {
    TweenRunner runner;
    std::vector<float> values(kTweens);
    // Durations run from 1.0 to about 11 seconds (1 + 0.001 * 9999), which keeps the tweens from
    // all turning round in the same update.
    for (int i = 0; i < kTweens; ++i)
        Tween::Float(0, 1, 1.0f + 0.001f * i, [&values, i](float v) { values[i] = v; })
            .SetLoops(-1, LoopType::Yoyo)
            .SetEase(eEaseCurveType::EaseInOutQuad);
    for (auto _ : state) {
        runner.Update(1.0f / 60, 1.0f / 60);
        benchmark::DoNotOptimize(values.data());
    }
    state.counters["tweens"] = static_cast<double>(runner.ActiveCount());
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_TweenUpdate_FloatSetters)->Unit(benchmark::kMicrosecond);

void BM_TweenUpdate_NodeMoves(benchmark::State& state) {
    Engine::Engine engine;
    // The engine's own runner is used here, not a local one as in the other two benchmarks.
    TweenRunner& runner = engine.Tweens();
    for (int i = 0; i < kTweens; ++i) {
        Node* n = Node::Create("n");
        Tween::MoveLocal(n, {1, 2, 3}, 1.0f).SetLoops(-1, LoopType::Yoyo);
    }
    for (auto _ : state) runner.Update(1.0f / 60, 1.0f / 60);
    state.counters["tweens"] = static_cast<double>(runner.ActiveCount());
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_TweenUpdate_NodeMoves)->Unit(benchmark::kMicrosecond);

void BM_TweenUpdate_Sequences(benchmark::State& state) {
    TweenRunner runner;
    // Sized once and not resized afterwards, because the setters below keep raw pointers into it.
    std::vector<float> values(kTweens);
    // 2,500 sequences of four parts: 10,000 tweens in all.
    for (int s = 0; s < kTweens / 4; ++s) {
        Sequence seq;
        for (int k = 0; k < 4; ++k) {
            // Each part owns one slot: s = 2499 with k = 3 gives 9999, the last element.
            float* v = &values[4 * s + k];
            Tween part = Tween::Float(0, 1, 0.5f, [v](float x) { *v = x; });
            if (k % 2) seq.Join(part);
            else seq.Append(part);
        }
        seq.SetLoops(-1, LoopType::Yoyo);
    }
    for (auto _ : state) {
        runner.Update(1.0f / 60, 1.0f / 60);
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_TweenUpdate_Sequences)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
