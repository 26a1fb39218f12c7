// Event raising speed: a global event with one int argument and 1, 10 or 100 handlers,
// and the same for an entity event.
#include "engine/Engine.h"
#include "engine/core/Node.h"
#include "framework/core/KEventHandler.h"

#include <benchmark/benchmark.h>

namespace {

void BM_RaiseGlobal(benchmark::State& state) {
    Kvo::KEventHandler::Reset();
    long sum = 0;
    for (int i = 0; i < state.range(0); ++i)
        Kvo::KEventHandler::RegisterEvent<int>("Bench", [&sum](int v) { sum += v; });
    for (auto _ : state) Kvo::KEventHandler::ExecuteEvent("Bench", 1);
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    Kvo::KEventHandler::Reset();
}
BENCHMARK(BM_RaiseGlobal)->Arg(1)->Arg(10)->Arg(100);

void BM_RaiseEntity(benchmark::State& state) {
    Engine::Engine engine;
    Kvo::KEventHandler::Reset();
    Engine::Node* target = Engine::Node::Create("target");
    for (int i = 0; i < 1000; ++i)
        Kvo::KEventHandler::RegisterEvent(Engine::Node::Create("other"), "Bench", Kvo::KEventDelegate::Make([] {}));
    long sum = 0;
    for (int i = 0; i < state.range(0); ++i)
        Kvo::KEventHandler::RegisterEvent<int>(target, "Bench", [&sum](int v) { sum += v; });
    for (auto _ : state) Kvo::KEventHandler::ExecuteEvent(target, "Bench", 1);
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    Kvo::KEventHandler::Reset();
}
BENCHMARK(BM_RaiseEntity)->Arg(1)->Arg(10)->Arg(100);

}  // namespace

BENCHMARK_MAIN();
