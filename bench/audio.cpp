// Cost of mixing 32 voices through OpenAL's loopback device, one second of audio an
// iteration (100 engine frames of 10 ms): the "core_share" counter is the share of one
// core that a second of sound takes. Voices are decoded clips, or the lobby music
// streamed from its Ogg Vorbis file (decoded in chunks as it plays).
#include "backends/openal/OpenALDevice.h"
#include "engine/Engine.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Node.h"
#include "engine/resources/Resources.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

constexpr int kVoices = 32;

std::shared_ptr<Engine::AudioClip> Chord(double seconds, int rate) {
    std::vector<std::int16_t> s(static_cast<std::size_t>(seconds * rate));
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = double(i) / rate;
        s[i] = static_cast<std::int16_t>(6000 * (std::sin(2 * M_PI * 262 * t) + std::sin(2 * M_PI * 330 * t)));
    }
    return Engine::AudioClip::FromSamples(std::move(s), 1, rate);
}

void BM_Mix32Voices(benchmark::State& state) {
    const bool streamed = state.range(0) == 1;
    Engine::Engine engine(Engine::EngineSettings{.contentRoot = TAMARISK_CONTENT "/Resources", .fixedDeltaTime = 0.01f});
    std::string reason;
    Backends::OpenALDevice::UseLoopbackOnly();
    auto device = Backends::OpenALDevice::OpenLoopback(48000, &reason);
    if (!device) {
        state.SkipWithError(reason.c_str());
        return;
    }
    engine.GetAudio().SetDevice(std::move(device));
    auto clip = streamed ? engine.GetResources().Load<Engine::AudioClip>("Sound/BGM/Lobby") : Chord(2.0, 44100);
    if (!clip) {
        state.SkipWithError("no clip");
        return;
    }
    for (int i = 0; i < kVoices; ++i) {
        auto* source = Engine::Node::Create("Voice")->AddComponent<Engine::AudioSource>();
        source->Clip = clip;
        source->Loop = true;
        source->Volume = 0.05f;
        // Different speeds keep the resampler busy; half are placed in the world.
        source->Pitch = 0.8f + 0.4f * float(i) / kVoices;
        source->Spatial = i % 2 == 0;
        source->GetNode()->SetPosition({float(i % 5) - 2.0f, 0.0f, 2.0f + float(i % 3)});
        source->SetTime(0.05f * float(i));
        source->Play();
    }
    engine.RunFrames(10);
    for (auto _ : state) engine.RunFrames(100);
    state.counters["voices"] = kVoices;
    state.counters["streamed"] = streamed ? 1 : 0;
    // Seconds of processor per second of audio.
    state.counters["core_share"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Mix32Voices)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
