// Cost of instantiating a 1,000-node prefab (build, fields, references, waking) and of
// destroying it again.
#include "engine/Engine.h"
#include "engine/core/RefReflection.h"
#include "engine/reflect/Reflect.h"
#include "engine/resources/Prefab.h"
#include "engine/resources/Resources.h"

#include <benchmark/benchmark.h>

#include <string>

namespace BenchPrefab {

// A plain struct nested in Marker, so that instantiation also has to fill a field that has fields
// of its own.
struct NSetting {
    float speed = 1;
    int points = 0;
};

// The component on the Item nodes. Its fields cover a number, a nested struct, a vector and a node
// reference, the kinds of value the document supplies.
class Marker : public Engine::Behaviour {
public:
    int key = 0;
    NSetting Setting;
    Engine::Vector3 offset{0, 0, 0};
    Engine::Ref<Engine::Node> anchor;
};

// The registered strings are what the document refers to: the component's "type" and the keys
// under "fields" must match them exactly.
TAMARISK_REFLECT_CLASS(NSetting, "Bench.Prefab.NSetting") {
    type.Field("speed", &NSetting::speed).Field("points", &NSetting::points);
}
TAMARISK_REFLECT_CLASS(Marker, "Bench.Prefab.Marker") {
    type.Base<Engine::Behaviour>()
        .Field("key", &Marker::key)
        .Field("Setting", &Marker::Setting)
        .Field("offset", &Marker::offset)
        .Field("anchor", &Marker::anchor);
}

// A root with 999 descendants, ten to a parent, each with a marker pointing at the root.
std::string MakeDocument(int nodes) {
    std::string children;
    std::string doc = R"({"root": {"id": "root", "name": "Root", "children": [)";
    // Counts the nodes written so far, starting with the root.
    int made = 1;
    // Each group writes itself and up to nine items. For 1000 nodes that is the root, 100 groups
    // and 899 items, the last group holding eight. Only the items carry a Marker.
    for (int group = 0; made < nodes; ++group) {
        if (group) doc += ",";
        doc += R"({"name": "Group)" + std::to_string(group) + R"(", "children": [)";
        ++made;
        for (int i = 0; i < 9 && made < nodes; ++i, ++made) {
            if (i) doc += ",";
            // The running count doubles as the key, so no two markers have the same one; the first
            // is 2.
            doc += R"({"name": "Item", "position": [1, 2, 3], "components": [{"type": "Bench.Prefab.Marker", "fields": {"key": )" +
                   std::to_string(made) + R"(, "Setting": {"speed": 2.5, "points": 10}, "offset": [0, 1, 0], "anchor": {"$ref": "root"}}}]})";
        }
        doc += "]}";
    }
    doc += "]}}";
    return doc;
}

void BM_InstantiatePrefab(benchmark::State& state) {
    Engine::Engine engine;
    // Parsed once, outside the loop, so only instantiation is timed.
    auto prefab = Engine::Prefab::Parse(MakeDocument(static_cast<int>(state.range(0))), "bench", &engine.GetResources());
    for (auto _ : state) {
        Engine::Node* root = Engine::Instantiate(*prefab);
        benchmark::DoNotOptimize(root);
        // Destruction runs with the clock stopped. It still has to happen in each iteration, or
        // the instances would pile up in the scene.
        state.PauseTiming();
        Engine::Object::DestroyImmediate(root);
        state.ResumeTiming();
    }
    state.counters["nodes"] = static_cast<double>(prefab->NodeCount());
    // Items are nodes here, so the reported rate is nodes per second and not prefabs per second.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(prefab->NodeCount()));
}
BENCHMARK(BM_InstantiatePrefab)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_ParsePrefab(benchmark::State& state) {
    Engine::Engine engine;
    std::string doc = MakeDocument(static_cast<int>(state.range(0)));
    // Each iteration parses the same text from the start and drops the result.
    for (auto _ : state) benchmark::DoNotOptimize(Engine::Prefab::Parse(doc, "bench", &engine.GetResources()));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(doc.size()));
}
BENCHMARK(BM_ParsePrefab)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace BenchPrefab

BENCHMARK_MAIN();
