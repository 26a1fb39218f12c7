// Decode and encode speed of the NRBF record layer on a table-like stream: a
// List of 10,000 item records as the platform writes a data table.
#include "framework/data/nrbf/Decoder.h"
#include "framework/data/nrbf/Encoder.h"

#include <benchmark/benchmark.h>

#include <string>

namespace NrbfBench {

using namespace Kvo::Nrbf;

// A stream shaped like the baked item table: List`1[[Game.ItemInfo]] whose items
// have an int key, three strings (Korean text), a price, a float array, an enum
// (a nested value__ record) and a count. Kept free of benchmark types so that
// other benchmarks can take it over.
Stream MakeItemTableStream(int count) {
    Stream stream;
    const std::string libraryName = "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
    const std::int32_t library = stream.AddLibrary(libraryName);

    auto kindLayout = std::make_shared<ClassLayout>();
    kindLayout->name = "Game.eItemKind";
    kindLayout->libraryId = library;
    kindLayout->memberNames = {"value__"};
    kindLayout->memberTypes = {MemberType::Primitive(ePrimitiveType::Int32)};

    auto itemLayout = std::make_shared<ClassLayout>();
    itemLayout->name = "Game.ItemInfo";
    itemLayout->libraryId = library;
    itemLayout->memberNames = {"Key", "Name", "Description", "IconPath", "Price", "Weights", "Kind", "Stock"};
    itemLayout->memberTypes = {MemberType::Primitive(ePrimitiveType::Int32),  MemberType::Of(eBinaryType::String),
                               MemberType::Of(eBinaryType::String),           MemberType::Of(eBinaryType::String),
                               MemberType::Primitive(ePrimitiveType::Single), MemberType::PrimitiveArray(ePrimitiveType::Single),
                               MemberType::Class("Game.eItemKind", library),  MemberType::Primitive(ePrimitiveType::Int32)};

    auto listLayout = std::make_shared<ClassLayout>();
    listLayout->name = "System.Collections.Generic.List`1[[Game.ItemInfo, " + libraryName + "]]";
    listLayout->memberNames = {"_items", "_size", "_version"};
    listLayout->memberTypes = {MemberType::Class("Game.ItemInfo[]", library), MemberType::Primitive(ePrimitiveType::Int32),
                               MemberType::Primitive(ePrimitiveType::Int32)};

    ArrayObject items;
    items.arrayType = eBinaryArrayType::Single;
    items.lengths = {count};
    items.elementType = MemberType::Class("Game.ItemInfo", library);
    const auto list = stream.Add(Object{1, false, ClassObject{listLayout, {std::monostate{}, count, count}}});
    const auto itemsRef = stream.Add(Object{2, false, std::move(items)});
    stream.At(list).AsClass()->values[0] = itemsRef;
    stream.root = list;

    std::vector<Value> itemRefs;
    for (int i = 0; i < count; ++i) {
        ArrayObject weights;
        weights.record = eRecordType::ArraySinglePrimitive;
        weights.elementType = MemberType::Primitive(ePrimitiveType::Single);
        weights.lengths = {4};
        weights.items = {float(i), float(i) * 0.5f, 1.25f, -float(i)};
        const auto kind = stream.Add(Object{0, true, ClassObject{kindLayout, {i % 5}}});
        const auto item = stream.Add(Object{
            0, false,
            ClassObject{itemLayout,
                        {100000 + i, stream.AddString("아이템 " + std::to_string(i)),
                         stream.AddString("공룡이 좋아하는 맛있는 열매입니다. 번호 " + std::to_string(i)),
                         stream.AddString("01. Gui/02. Icons/Item" + std::to_string(i)), float(i) * 10.0f,
                         stream.Add(Object{0, false, std::move(weights)}), kind, i % 17}}});
        itemRefs.push_back(item);
    }
    stream.At(itemsRef).AsArray()->items = std::move(itemRefs);
    return stream;
}

}  // namespace NrbfBench

static void BM_NrbfDecodeItemTable(benchmark::State& state) {
    const auto bytes = Kvo::Nrbf::Encode(NrbfBench::MakeItemTableStream(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        auto stream = Kvo::Nrbf::Decode(bytes);
        benchmark::DoNotOptimize(stream.objects.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
    state.counters["stream_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_NrbfDecodeItemTable)->Arg(10000)->Unit(benchmark::kMillisecond);

static void BM_NrbfEncodeItemTable(benchmark::State& state) {
    const auto stream = NrbfBench::MakeItemTableStream(static_cast<int>(state.range(0)));
    std::size_t size = 0;
    for (auto _ : state) {
        auto bytes = Kvo::Nrbf::Encode(stream);
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_NrbfEncodeItemTable)->Arg(10000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
