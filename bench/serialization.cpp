// Write and read speed of the whole object-graph binder on a table owner of 10,000
// item-like records (a Dictionary<int, Item> with strings, arrays, lists, an enum and
// the five surrogate value types). The classes mirror tools/nrbf-peer/BinderMirror.cs,
// so tools/nrbf-peer/compare-bench.sh can time the platform on the same graph.
#include "engine/math/Math.h"
#include "engine/reflect/Reflect.h"
#include "framework/data/KDataInfoArray.h"
#include "framework/data/KSerialization.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Kvo::BinderTest {

enum class eKind : std::int32_t { Fruit, Vegetable, Meat };
struct RecordBase {
    virtual ~RecordBase() = default;
    std::int64_t _guid = 0;
};
struct Item : RecordBase {
    std::int32_t Key = 0;
    std::string Name, Text;
    KDataInfoArray<float> Weights;
    std::vector<float> Ratios;
    eKind Kind = eKind::Fruit;
    Engine::Vector2 Size{0, 0};
    Engine::Vector3 Offset{0, 0, 0};
    Engine::Quaternion Turn{1, 0, 0, 0};
    Engine::Color Tint;
    Engine::Color32 Mark;
};
struct Table {
    std::unordered_map<std::int32_t, std::shared_ptr<Item>> Items;
};

TAMARISK_REFLECT_ENUM(eKind, "Kvo.BinderTest.eKind", Fruit, Vegetable, Meat);
TAMARISK_REFLECT_CLASS(RecordBase, "Kvo.BinderTest.RecordBase") {
    type.Field("<Guid>k__BackingField", &RecordBase::_guid, Engine::eAccess::NonPublic);
}
TAMARISK_REFLECT_CLASS(Item, "Kvo.BinderTest.Item") {
    type.Base<RecordBase>()
        .Field("Key", &Item::Key)
        .Field("Name", &Item::Name)
        .Field("Text", &Item::Text)
        .Field("Weights", &Item::Weights)
        .Field("Ratios", &Item::Ratios)
        .Field("Kind", &Item::Kind)
        .Field("Size", &Item::Size)
        .Field("Offset", &Item::Offset)
        .Field("Turn", &Item::Turn)
        .Field("Tint", &Item::Tint)
        .Field("Mark", &Item::Mark);
}
TAMARISK_REFLECT_CLASS(Table, "Kvo.BinderTest.Table") { type.Field("Items", &Table::Items); }

Table MakeTable(int count) {
    Table table;
    for (int i = 0; i < count; ++i) {
        auto item = std::make_shared<Item>();
        const float f = static_cast<float>(i);
        item->_guid = i * 7LL;
        item->Key = 1000 + i;
        item->Name = "아이템 " + std::to_string(i);
        item->Text = "설명 " + std::to_string(i);
        item->Weights = {f, f * 0.5f, static_cast<float>(-i)};
        item->Ratios = {0.25f * f};
        item->Kind = static_cast<eKind>(i % 3);
        item->Size = {f, 1};
        item->Offset = {f, 2 * f, 3 * f};
        item->Turn.x = item->Turn.y = item->Turn.z = 0;
        item->Turn.w = 1;
        item->Tint = {1, 0.5f, 0.25f, 1};
        item->Mark = {static_cast<std::uint8_t>(i % 256), 2, 3, 255};
        table.Items[item->Key] = item;
    }
    return table;
}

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
