// Write and read speed of the whole object-graph binder on a table owner of 10,000
// item-like records (a Dictionary<int, Item> with strings, arrays, lists, an enum and
// the five surrogate value types). The classes mirror tools/nrbf-peer/BinderMirror.cs,
// so tools/nrbf-peer/compare-bench.sh can time the platform on the same graph.
#include "framework/data/serialization/KSerialization.h"
#include "tests/support/BinderMirror.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Kvo::BinderTest {

constexpr int kRecords = 10'000;

void BM_BinderWriteTable(benchmark::State& state) {
    const Table table = MakeTable(kRecords);
    const auto& formatter = KSerialization::GetBinaryFormatter();
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto out = formatter.Serialize(table);
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
    state.SetItemsProcessed(static_cast<std::int64_t>(kRecords) * state.iterations());
    state.counters["stream_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_BinderWriteTable)->Unit(benchmark::kMillisecond);

void BM_BinderReadTable(benchmark::State& state) {
    const auto bytes = KSerialization::GetBinaryFormatter().Serialize(MakeTable(kRecords));
    for (auto _ : state) {
        auto table = KSerialization::Deserialize<Table>(std::span<const std::uint8_t>(bytes));
        if (table->Items.size() != static_cast<std::size_t>(kRecords)) state.SkipWithError("the table came back short");
        benchmark::DoNotOptimize(table.get());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes.size()) * state.iterations());
    state.SetItemsProcessed(static_cast<std::int64_t>(kRecords) * state.iterations());
}
BENCHMARK(BM_BinderReadTable)->Unit(benchmark::kMillisecond);

}  // namespace Kvo::BinderTest

BENCHMARK_MAIN();
