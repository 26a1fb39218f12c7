// The showcase's sound: its music starts with the scene and every press of a button or a
// toggle under its parts plays the click cue, keys built later included, heard through
// OpenAL's loopback device with the shipped sounds.
#include "app/tamarisk/ShowcaseSounds.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "framework/data/assets/KAssetManager.h"
#include "framework/presentation/KSoundManager.h"
#include "tests/backends/openal/LoopbackMix.h"
#include "tests/support/StepFrames.h"

#include <gtest/gtest.h>

namespace {

using Tamarisk::App::ShowcaseSounds;

class ShowcaseSoundsTest : public ::testing::Test {
protected:
    // The set-up the showcase's scene makes: effects from the built-in resources' "Sound/Etc".
    void SetUp() override {
        effectBasePath = Kvo::KSoundManager::EffectBasePath;
        Kvo::KSoundManager::EffectBasePath = "Sound/Etc";
        Kvo::KAssetManager::Reset();
        Kvo::KAssetManager::SetDefaultAssetType(Kvo::eAssetType::EngineResources);
    }
    void TearDown() override {
        Kvo::KSoundManager::EffectBasePath = effectBasePath;
        Kvo::KAssetManager::Reset();
    }

    static Engine::Node* Control(const char* name, Engine::Node* parent) {
        Engine::Node* node = Engine::Node::Create(name, parent);
        node->AddComponent<Engine::UI::RectTransform>();
        return node;
    }
    // The loudest of what is heard from `at` on, over a second of frames.
    float PeakAfter(double at) {
        mix.engine.RunFrames(100);
        return mix.Peak(at, mix.Mixed());
    }
    // The same where a cue is due: it loads on a worker the first time and plays some frames
    // after the press, so frames run until it is heard (on a loaded machine a second of
    // frames can pass before the worker is done).
    float PeakOnceHeard(double at) {
        TestSupport::StepUntil(mix.engine, [&] { return mix.Peak(at, mix.Mixed()) > 0.03f; });
        return PeakAfter(at);  // and the cue played out, so that it does not reach the next check
    }

    TestAudio::LoopbackMix mix{TAMARISK_CONTENT "/Resources"};
    Kvo::KSoundManager* sound = Engine::Node::Create("Sound")->AddComponent<Kvo::KSoundManager>();
    std::string effectBasePath;
};

TEST_F(ShowcaseSoundsTest, MusicFromTheStartAndAClickOnEveryControl) {
    Engine::Node* panel = Control("Panel", nullptr);
    auto* button = Control("Button", panel)->AddComponent<Engine::UI::Button>();
    auto* toggle = Control("Toggle", panel)->AddComponent<Engine::UI::Toggle>();
    Engine::Node* hidden = Control("Hidden", panel);
    hidden->SetActive(false);
    Control("Inside", hidden)->AddComponent<Engine::UI::Button>();
    auto* outside = Control("Elsewhere", nullptr)->AddComponent<Engine::UI::Button>();

    auto* sounds = sound->GetNode()->AddComponent<ShowcaseSounds>();
    sounds->Roots = {Engine::Ref<Engine::Node>(panel)};
    mix.engine.RunFrames(10);
    ASSERT_NE(sound->BgmAudio()->Clip, nullptr);
    EXPECT_EQ(sound->BgmAudio()->Clip->Path(), "Sound/BGM/Stage01");
    EXPECT_TRUE(sound->BgmAudio()->IsPlaying());
    EXPECT_EQ(sounds->CuedControls(), 3u) << "the button, the toggle and the one in the hidden part, not the one elsewhere";

    // Music on its own, then the cue over it.
    sound->StopBGM();
    mix.engine.RunFrames(5);
    double at = mix.Mixed();
    EXPECT_LT(PeakAfter(at), 1e-4f) << "nothing plays unpressed";
    at = mix.Mixed();
    button->onClick.Invoke();
    EXPECT_GT(PeakOnceHeard(at), 0.03f) << "the button clicks";
    at = mix.Mixed();
    toggle->SetIsOn(!toggle->IsOn());
    EXPECT_GT(PeakOnceHeard(at), 0.03f) << "the toggle clicks";
    at = mix.Mixed();
    outside->onClick.Invoke();
    EXPECT_LT(PeakAfter(at), 1e-4f) << "a control outside the parts is left alone";

    // Keys built after the start (the on-screen keyboard's) click too.
    Control("Key", panel)->AddComponent<Engine::UI::Button>();
    mix.engine.RunFrames(1);
    EXPECT_EQ(sounds->CuedControls(), 4u);
}

}  // namespace
