// Cost of one engine frame with many updating components, and of waking a large tree.
#include "engine/Engine.h"
#include "engine/core/Node.h"

#include <benchmark/benchmark.h>

namespace {

class Spinner : public Engine::Behaviour {
public:
    float angle = 0;

protected:
    void Update() override { angle += 1.0f; }
};

void BM_FrameWithUpdatingComponents(benchmark::State& state) {
    Engine::Engine engine;
    const int count = static_cast<int>(state.range(0));
    // Ten components a node, as a level's props carry a few behaviours each.
    for (int i = 0; i < count / 10; ++i) {
        std::string name = "n";  // (operator+ on a literal trips a false -Wrestrict in g++ 12)
        name += std::to_string(i);
        Engine::Node* n = Engine::Node::Create(name);
        for (int c = 0; c < 10; ++c) n->AddComponent<Spinner>();
    }
    engine.Step();
    for (auto _ : state) engine.Step();
    state.counters["components"] = count;
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameWithUpdatingComponents)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_AttachAndWakeTree(benchmark::State& state) {
    Engine::Engine engine;
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        auto root = Engine::Node::CreateDetached("root");
        Engine::Node* parent = root.get();
        for (int i = 1; i < count; ++i) {
            auto child = Engine::Node::CreateDetached("c");
            child->AddComponent<Spinner>();
            Engine::Node* raw = child.get();
            // Attaching under a detached root keeps everything asleep until the end.
            engine.GetWorld().Attach(std::move(child), parent);
            if (i % 8 == 0) parent = raw;
        }
        Engine::Node* top = engine.GetWorld().Attach(std::move(root));
        Engine::Object::DestroyImmediate(top);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_AttachAndWakeTree)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
