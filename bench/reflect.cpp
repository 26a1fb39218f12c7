// Costs of the reflection paths the loaders and UI bindings take per call.
#include "engine/math/Math.h"
#include "engine/reflect/Reflect.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// A small type with two fields and one method, registered below so that it can be reached by name.
struct Target {
    // Using bias makes the result depend on the object as well as on the arguments.
    int Add(int a, int b) const { return a + b + bias; }
    int bias = 1;
    float speed = 2;
};

}  // namespace

TAMARISK_REFLECT_CLASS(Target, "Bench.Reflect.Target") {
    type.Field("bias", &Target::bias).Field("speed", &Target::speed).Method("Add", &Target::Add, {"a", "b"});
}

static void TypeByName(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Engine::TypeRegistry::Find("Engine.Vector3"));
}
BENCHMARK(TypeByName);

static void FieldByNameAndWrite(benchmark::State& state) {
    Engine::Vector3 v{};
    // The type is looked up once here, so the loop times finding the field by name, getting its
    // address and writing through it.
    const Engine::TypeInfo& type = Engine::TypeOf<Engine::Vector3>();
    for (auto _ : state) {
        *static_cast<float*>(type.FindField("y")->Address(&v)) += 1.0f;
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(FieldByNameAndWrite);

static void InvokeByName(benchmark::State& state) {
    Target target;
    const Engine::TypeInfo& type = Engine::TypeOf<Target>();
    // The boxed arguments are built once and reused, so making them isn't part of the call's cost.
    std::vector<Engine::Value> args{Engine::Value(1), Engine::Value(2)};
    for (auto _ : state) {
        // The lookup is inside the loop on purpose of measuring it with the call. FindMethods
        // returns a list, and the first entry will do because only one Add is registered.
        const Engine::MethodInfo* method = type.FindMethods("Add")[0];
        // Unpacks the returned value too: 1 + 2 + bias 1 gives 4.
        benchmark::DoNotOptimize(method->Invoke(&target, args).Get<int>());
    }
}
BENCHMARK(InvokeByName);

static void ValueOfString(benchmark::State& state) {
    // At 13 characters the text fits the inline buffer of the common std::string implementations,
    // so copying it need not allocate.
    const std::string text = "a short label";
    for (auto _ : state) {
        Engine::Value value(text);
        benchmark::DoNotOptimize(value.As<std::string>().size());
    }
}
BENCHMARK(ValueOfString);

BENCHMARK_MAIN();
