// What the OpenAL device really mixes, read back from the loopback device: a clip sounds
// in the frames it plays and nowhere else, pitch changes its length, one-shots add up,
// volumes scale, pause is silent, and streamed music loops without a gap.
#include "tests/backends/openal/LoopbackMix.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Node.h"
#include "tests/engine/audio/WavBytes.h"

#include <gtest/gtest.h>

using Engine::AudioClip;
using Engine::AudioSource;
using TestAudio::LoopbackMix;

namespace {

std::shared_ptr<AudioClip> Tone(double seconds, double amplitude = 0.5, int rate = 24000, double hz = 440) {
    return AudioClip::FromSamples(TestAudio::Tone(seconds, rate, hz, amplitude), 1, rate);
}

class OpenALLoopbackTest : public ::testing::Test {
protected:
    LoopbackMix mix;
    AudioSource* source = Engine::Node::Create("Speaker")->AddComponent<AudioSource>();
};

TEST_F(OpenALLoopbackTest, ClipSoundsInItsFramesOnlyAndPitchSetsItsLength) {
    struct Case {
        float pitch;
        double expected;  // seconds heard
    };
    for (Case c : {Case{1.0f, 0.25}, Case{2.0f, 0.125}, Case{0.5f, 0.5}}) {
        mix.device->ClearCaptured();
        mix.engine.RunFrames(10);  // 0.1 s of silence first
        source->Clip = Tone(0.25);
        source->Pitch = c.pitch;
        source->Play();
        mix.engine.RunFrames(80);
        const auto [start, end] = mix.Heard();
        EXPECT_NEAR(start, 0.1, 0.002) << "pitch " << c.pitch;
        EXPECT_NEAR(end - start, c.expected, 0.005) << "pitch " << c.pitch;
        EXPECT_GT(mix.Peak(start, start + c.expected), 0.2f) << "pitch " << c.pitch;
        EXPECT_FALSE(source->IsPlaying()) << "pitch " << c.pitch;
    }
}

TEST_F(OpenALLoopbackTest, OneShotsMixOverEachOtherAndOverTheClip) {
    auto clip = Tone(0.3, 0.2);
    mix.engine.Step();
    source->PlayOneShot(clip);
    mix.engine.RunFrames(10);
    const float one = mix.Peak(0.02, 0.11);
    // 0.1 s later, 44 whole periods of 440 Hz: two more in phase with the first.
    source->PlayOneShot(clip);
    source->PlayOneShot(clip);
    mix.engine.RunFrames(10);
    EXPECT_TRUE(source->IsPlaying());
    const float three = mix.Peak(0.12, 0.21);
    EXPECT_NEAR(three, 3.0f * one, 0.1f * one) << "the voices add up";
    mix.engine.RunFrames(40);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_NEAR(mix.Heard().second, 0.41, 0.005) << "the last one-shot ends 0.3 s after it started";
}

TEST_F(OpenALLoopbackTest, VolumesScaleTheMix) {
    struct Case {
        float volume;
        float master;
        float scale;
    };
    source->Clip = Tone(10.0, 0.5);
    source->Loop = true;
    source->Play();
    mix.engine.RunFrames(5);
    const float full = mix.Peak(0.0, 0.05);
    ASSERT_GT(full, 0.2f);
    for (Case c : {Case{0.5f, 1.0f, 0.5f}, Case{1.0f, 0.25f, 0.25f}, Case{0.5f, 0.5f, 0.25f}, Case{0.0f, 1.0f, 0.0f}}) {
        source->Volume = c.volume;
        mix.engine.GetAudio().SetMasterVolume(c.master);
        const double from = mix.Mixed() + 0.02;  // OpenAL ramps gain changes over a few ms
        mix.engine.RunFrames(5);
        EXPECT_NEAR(mix.Peak(from, mix.Mixed()), full * c.scale, 0.01) << c.volume << " x " << c.master;
    }
}

TEST_F(OpenALLoopbackTest, PauseIsSilentAndResumesWhereItWas) {
    source->Clip = Tone(1.0);
    source->Play();
    mix.engine.RunFrames(20);
    source->Pause();
    mix.engine.RunFrames(20);
    EXPECT_NEAR(source->Time(), 0.2, 0.011);
    EXPECT_LT(mix.Peak(0.21, 0.4), 1e-3f);
    source->UnPause();
    mix.engine.RunFrames(20);
    EXPECT_GT(mix.Peak(0.4, 0.6), 0.2f);
    EXPECT_NEAR(source->Time(), 0.4, 0.011);
}

TEST_F(OpenALLoopbackTest, StreamedClipsPlayThroughAndLoop) {
    const int rate = 8000;
    auto clip = AudioClip::Decode(
        TestAudio::MakeWav({1, 1, 1, rate, 16}, TestAudio::ToDoubles(TestAudio::Tone(10.5, rate, 200, 0.5))),
        "Sound/BGM/Long");
    ASSERT_TRUE(clip->IsStreamed());
    for (bool loop : {false, true}) {
        mix.device->ClearCaptured();
        source->Clip = clip;
        source->Loop = loop;
        source->Play();
        mix.engine.RunFrames(1200);  // 12 s
        // No gap between chunks: every 50 ms window of the clip sounds.
        float quietest = 1;
        for (double t = 0; t < 10.4; t += 0.05) quietest = std::min(quietest, mix.Peak(t, t + 0.05));
        EXPECT_GT(quietest, 0.2f) << "loop " << loop;
        if (loop) {
            EXPECT_TRUE(source->IsPlaying());
            EXPECT_GT(mix.Peak(10.6, 12.0), 0.2f) << "the loop goes on from the start";
            EXPECT_NEAR(source->Time(), 1.5, 0.02);
        } else {
            EXPECT_FALSE(source->IsPlaying());
            EXPECT_NEAR(mix.Heard().second, 10.5, 0.01);
        }
        source->Stop();
    }
}

TEST_F(OpenALLoopbackTest, SpatialSourcesFadeWithDistanceAndPan) {
    source->Clip = Tone(10.0, 0.5);
    source->Loop = true;
    source->Spatial = true;
    source->MinDistance = 1.0f;
    source->MaxDistance = 100.0f;
    source->Play();
    struct Case {
        Engine::Vector3 at;
        bool louderLeft;
        float gain;  // of the level at distance 1 ahead
    };
    // Peaks of the left and right channels over the last 20 ms.
    auto ears = [&] {
        const auto& s = mix.device->Captured();
        float left = 0, right = 0;
        for (std::size_t i = s.size() - 960; i < s.size(); i += 2) {
            left = std::max(left, std::fabs(s[i]));
            right = std::max(right, std::fabs(s[i + 1]));
        }
        return std::pair{left, right};
    };
    source->GetNode()->SetPosition({0, 0, 1});
    mix.engine.RunFrames(5);
    const auto [nearLeft, nearRight] = ears();
    EXPECT_NEAR(nearLeft, nearRight, 0.01f) << "straight ahead";
    const float nearLevel = std::hypot(nearLeft, nearRight);
    // Ahead the level falls as min / distance; aside, the near ear is the louder one.
    for (Case c : {Case{{0, 0, 2}, false, 0.5f}, Case{{0, 0, 4}, false, 0.25f}, Case{{-4, 0, 0}, true, 0},
                   Case{{4, 0, 0}, false, 0}}) {
        source->GetNode()->SetPosition(c.at);
        mix.engine.RunFrames(5);
        const auto [left, right] = ears();
        if (c.at.x != 0) {
            EXPECT_EQ(left > right, c.louderLeft) << c.at.x;
            EXPECT_LT(std::min(left, right), 0.5f * std::max(left, right)) << c.at.x;
        } else {
            EXPECT_NEAR(std::hypot(left, right), nearLevel * c.gain, nearLevel * c.gain * 0.05f) << c.at.z;
        }
    }
}

}  // namespace
