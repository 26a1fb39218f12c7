// The player's state on the silent device, which keeps time as a real device would:
// playing, ending, looping, pitch, pause, time, one-shots, activation, and the one line
// that says the game runs without sound.
#include "engine/audio/AudioSource.h"

#include "engine/Engine.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "engine/resources/Prefab.h"
#include "tests/engine/audio/WavBytes.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

using Engine::AudioClip;
using Engine::AudioSource;

namespace {

class AudioSourceTest : public ::testing::Test {
protected:
    // Frames of 0.1 s, so times read as tenths.
    Engine::Engine engine{Engine::EngineSettings{.fixedDeltaTime = 0.1f}};
    std::shared_ptr<AudioClip> clip = AudioClip::FromSamples(TestAudio::Tone(1.0, 1000), 1, 1000);
    AudioSource* source = Engine::Node::Create("Speaker")->AddComponent<AudioSource>();

    void SetUp() override { source->Clip = clip; }
};

TEST_F(AudioSourceTest, ClipPlaysForItsLengthOverPitch) {
    struct Case {
        float pitch;
        bool loop;
        int framesPlaying;  // frames of 0.1 s after which it still plays
    };
    for (Case c : {Case{1.0f, false, 9}, Case{2.0f, false, 4}, Case{0.5f, false, 19}, Case{1.0f, true, 30}}) {
        source->Pitch = c.pitch;
        source->Loop = c.loop;
        source->Play();
        for (int i = 0; i < c.framesPlaying; ++i) {
            engine.Step();
            ASSERT_TRUE(source->IsPlaying()) << "pitch " << c.pitch << " frame " << i;
        }
        EXPECT_NEAR(source->Time(), std::fmod(0.1 * c.framesPlaying * c.pitch, 1.0), 1e-3) << c.pitch;
        if (c.loop) {
            source->Stop();
        } else {
            engine.Step();
            engine.Step();
        }
        EXPECT_FALSE(source->IsPlaying()) << "pitch " << c.pitch;
        EXPECT_EQ(source->Time(), 0.0f);
    }
}

TEST_F(AudioSourceTest, PauseHoldsTheTimeAndSetTimeMovesIt) {
    source->Play();
    engine.RunFrames(3);
    source->Pause();
    engine.RunFrames(5);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_NEAR(source->Time(), 0.3, 1e-4);
    source->UnPause();
    engine.Step();
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_NEAR(source->Time(), 0.4, 1e-4);
    source->SetTime(0.8f);
    engine.Step();
    EXPECT_NEAR(source->Time(), 0.9, 1e-4);
    // While stopped the time is where the next Play starts.
    source->Stop();
    source->SetTime(0.5f);
    source->Play();
    EXPECT_NEAR(source->Time(), 0.5, 1e-4);
}

TEST_F(AudioSourceTest, OneShotsOverlapAndEndOnTheirOwn) {
    auto shortClip = AudioClip::FromSamples(TestAudio::Tone(0.25, 1000), 1, 1000);
    source->PlayOneShot(shortClip);
    engine.Step();
    source->PlayOneShot(shortClip, 0.5f);
    source->Play();
    engine.Step();
    source->Clip = nullptr;
    source->Play();  // no clip: the clip stops, the one-shots go on
    engine.Step();
    EXPECT_TRUE(source->IsPlaying()) << "the second one-shot is at 0.2 s of 0.25 s";
    engine.Step();
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, ActivationPlaysOnAwakeAndDeactivationStops) {
    Engine::Node* node = Engine::Node::Create("Radio");
    node->SetActive(false);
    auto* radio = node->AddComponent<AudioSource>();
    radio->Clip = clip;
    radio->Loop = true;
    {
        Engine::LogCapture log;
        radio->Play();
        EXPECT_FALSE(radio->IsPlaying());
        EXPECT_TRUE(log.ContainsFragment(Engine::LogLevel::Warning, "AudioSource on 'Radio': Play ignored"));
    }
    node->SetActive(true);
    EXPECT_TRUE(radio->IsPlaying()) << "PlayOnAwake";
    node->SetActive(false);
    EXPECT_FALSE(radio->IsPlaying());
    radio->PlayOnAwake = false;
    node->SetActive(true);
    EXPECT_FALSE(radio->IsPlaying());
}

TEST_F(AudioSourceTest, NoDeviceIsSaidOnceAndPlayingGoesOn) {
    source->Loop = true;
    source->Play();
    Engine::LogCapture log;
    engine.GetAudio().SetDevice(nullptr, "no output device");
    engine.GetAudio().SetDevice(nullptr, "no output device");
    EXPECT_EQ(log.AllLines(), std::vector<std::string>{"[AudioSystem] no output device; the game runs without sound"});
    EXPECT_FALSE(engine.GetAudio().Device().IsAudible());
    EXPECT_FALSE(source->IsPlaying()) << "a device change stops what played";
    source->Play();
    engine.Step();
    EXPECT_TRUE(source->IsPlaying());
}

}  // namespace

namespace {

// A scene document sets the source's fields and its clip by path; PlayOnAwake starts it.
TEST(AudioSourceDocument, FieldsAndClipComeFromTheScene) {
    TestSupport::TempFolder folder;
    std::filesystem::create_directories(folder.Path() / "Sound");
    const auto wav = TestAudio::MakeWav({}, TestAudio::ToDoubles(TestAudio::Tone(0.5, 8000)));
    std::ofstream(folder / "Sound/Hum.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
    std::ofstream(folder / "Room.prefab") << R"({"version": 1, "nodes": [{"name": "Radio", "components": [
        {"type": "Engine.AudioSource", "fields": {"Clip": {"$asset": "Sound/Hum"}, "Loop": true, "Volume": 0.25,
         "Pitch": 1.5, "Spatial": true, "MinDistance": 2, "MaxDistance": 40}},
        {"type": "Engine.AudioListener"}]}]})";
    Engine::Engine engine(Engine::EngineSettings{.contentRoot = folder.Path().string()});
    ASSERT_TRUE(Engine::LoadScene("Room"));
    auto* radio = engine.GetWorld().Find("Radio")->GetComponent<AudioSource>();
    ASSERT_TRUE(radio && radio->Clip);
    EXPECT_EQ(radio->Clip->Path(), "Sound/Hum");
    EXPECT_TRUE(radio->Loop);
    EXPECT_FLOAT_EQ(radio->Volume, 0.25f);
    EXPECT_FLOAT_EQ(radio->Pitch, 1.5f);
    EXPECT_TRUE(radio->Spatial);
    EXPECT_FLOAT_EQ(radio->MinDistance, 2.0f);
    EXPECT_FLOAT_EQ(radio->MaxDistance, 40.0f);
    EXPECT_TRUE(radio->IsPlaying());
    EXPECT_EQ(Engine::AudioListener::Active(), radio->GetNode()->GetComponent<Engine::AudioListener>());
}

}  // namespace
