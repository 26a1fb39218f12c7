// Cost of the composite formatter on the shapes the game uses: resource paths,
// log lines with a number, and custom numeric patterns. Goal: well under 1 us each.
#include "framework/base/KFormat.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void BM_ResourcePath(benchmark::State& state) {
    int stage = 3, level = 7;
    for (auto _ : state) {
        std::string s = Kvo::Format("02. Levels/GameLevel{0:00}-{1:00}", stage, level);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_ResourcePath);

void BM_IconPath(benchmark::State& state) {
    for (auto _ : state) {
        std::string s =
            Kvo::Format("01. Gui/02. Icons/{0:00}. Stage{0:00}/{1:00}. GameLevel{0:00}-{1:00}/{2}", 2, 11, "Apple");
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_IconPath);

void BM_LogLineIntAndText(benchmark::State& state) {
    std::string name = "TamScene_MainGame";
    for (auto _ : state) {
        std::string s = Kvo::Format("[KSceneManager] {0} activated after {1} frames", name, 42);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_LogLineIntAndText);

void BM_FloatShortest(benchmark::State& state) {
    double v = 0.1234567;
    for (auto _ : state) {
        std::string s = Kvo::Format("value {0}", v);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_FloatShortest);

void BM_FloatCustom(benchmark::State& state) {
    float v = 12.345f;
    for (auto _ : state) {
        std::string s = Kvo::Format("{0:0.0} s left, {1:0} %", v, 87.5f);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_FloatCustom);

void BM_GroupedNumber(benchmark::State& state) {
    for (auto _ : state) {
        std::string s = Kvo::Format("Score {0:#,##0} ({1:N2})", 1234567, 9876.54321);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_GroupedNumber);

void BM_DateTime(benchmark::State& state) {
    Kvo::KDateTime d{2024, 3, 9, 14, 5, 7, 42};
    for (auto _ : state) {
        std::string s = Kvo::Format("{0:yyyy-MM-dd HH:mm:ss.fff}", d);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_DateTime);

void BM_FormatToReusedBuffer(benchmark::State& state) {
    std::string out;
    out.reserve(128);
    for (auto _ : state) {
        out.clear();
        Kvo::FormatTo(out, "02. Levels/GameLevel{0:00}-{1:00}", 3, 7);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_FormatToReusedBuffer);

}  // namespace

BENCHMARK_MAIN();
