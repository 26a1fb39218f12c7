// Scheduler speed: one tick over 100,000 live events (none due), and scheduling then
// firing 100,000 one-shots.
#include "engine/Engine.h"
#include "framework/core/KScheduler.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Times the scheduler under two loads: many events that stay pending, and many that fall due at
// once. Each benchmark builds its own Engine, takes the scheduler from Instance(), and hands it
// callbacks that add to a local counter. Items processed are counted in events, so the reported
// rate is per event and not per tick.
constexpr int kEvents = 100000;

void BM_TickLiveEvents(benchmark::State& state) {
    Engine::Engine engine;
    Kvo::KScheduler* scheduler = Kvo::KScheduler::Instance();
    int fired = 0;
    std::vector<std::shared_ptr<Kvo::KScheduledEvent>> keep;
    // The interval is far out of reach: at 1/60 per tick it would take 6e10 ticks to come due, so
    // the timed loop measures waiting events. The returned handles stay in keep until the
    // benchmark ends.
    for (int i = 0; i < kEvents; ++i) keep.push_back(scheduler->Repeat(1.0e9f, [&fired] { ++fired; }));
    for (auto _ : state) scheduler->Tick(1.0f / 60.0f);
    benchmark::DoNotOptimize(fired);
    state.SetItemsProcessed(state.iterations() * kEvents);
}
BENCHMARK(BM_TickLiveEvents)->Unit(benchmark::kMicrosecond);

void BM_ScheduleAndFireOneShots(benchmark::State& state) {
    Engine::Engine engine;
    Kvo::KScheduler* scheduler = Kvo::KScheduler::Instance();
    int fired = 0;
    for (auto _ : state) {
        for (int i = 0; i < kEvents; ++i) scheduler->Schedule(0.0f, [&fired] { ++fired; });
        scheduler->Tick(1.0f / 60.0f);  // fires all
        scheduler->Tick(1.0f / 60.0f);  // takes them out
    }
    if (fired != static_cast<int>(state.iterations()) * kEvents) state.SkipWithError("not every one-shot fired");
    state.SetItemsProcessed(state.iterations() * kEvents);
}
BENCHMARK(BM_ScheduleAndFireOneShots)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
