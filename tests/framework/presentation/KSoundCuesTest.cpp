// The game's own sounds, played by name through the sound manager into the loopback
// mix: every cue the game and the message box name sounds in the frames after its call,
// loud enough and unclipped, and the music beds stream and loop.
#include "framework/presentation/KSoundManager.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Node.h"
#include "framework/base/KFormat.h"
#include "tests/backends/openal/LoopbackMix.h"

#include <gtest/gtest.h>

using namespace Kvo;

namespace {

struct Cue {
    const char* name;
    float volumeScale;
};

// The cues as the game plays them (the wrong pair at half volume), the message box's
// touch, and the clear, star and time-low cues.
const Cue kCues[] = {{"ButtonClick", 1},   {"HintButtonClick", 1}, {"FindItem", 1},
                     {"WrongItem", 0.5f},  {"PopupResult", 1},     {"PopupRetry", 1},
                     {"PopupDesc", 1},     {"PopupInGameTopUIButton", 1},
                     {"Sfx_Button_Touch", 1}, {"Clear", 1},        {"Star1", 1},
                     {"Star2", 1},         {"Star3", 1},           {"TimeLow", 1}};

class KSoundCuesTest : public ::testing::Test {
protected:
    TestAudio::LoopbackMix mix{TAMARISK_CONTENT "/Resources"};
    KSoundManager* sound = Engine::Node::Create("SoundManager")->AddComponent<KSoundManager>();
};

TEST_F(KSoundCuesTest, EveryCueSoundsAfterItsCall) {
    for (const Cue& cue : kCues) {
        mix.engine.RunFrames(5);
        const double at = mix.Mixed();
        auto clip = sound->PlayEffectSync(cue.name, cue.volumeScale);
        ASSERT_TRUE(clip) << cue.name;
        EXPECT_LT(clip->Length(), 1.5f) << cue.name;
        mix.engine.RunFrames(static_cast<int>(clip->Length() / TestAudio::LoopbackMix::kFrame) + 5);
        EXPECT_LT(mix.Peak(at - 0.05, at), 1e-4f) << cue.name << ": silence before the call";
        const float peak = mix.Peak(at, at + clip->Length());
        EXPECT_GT(peak, 0.03f * cue.volumeScale) << cue.name;
        EXPECT_LT(peak, 0.6f) << cue.name << ": headroom below full scale";
        EXPECT_FALSE(sound->EffectAudio()->IsPlaying()) << cue.name << " ended";
    }
}

TEST_F(KSoundCuesTest, MusicBedsStreamAndLoop) {
    for (int stage = 0; stage <= 6; ++stage) {
        const std::string name = stage == 0 ? std::string("Lobby") : Format("Stage{0:00}", stage);
        sound->PlayBGM(name);
        ASSERT_EQ(sound->PrevBgmName(), name);
        Engine::AudioSource* bgm = sound->BgmAudio();
        ASSERT_TRUE(bgm->Clip) << name;
        EXPECT_TRUE(bgm->Clip->IsStreamed()) << name;
        EXPECT_TRUE(bgm->Loop);
        // Over the loop point: start near the end, then go past it.
        bgm->SetTime(bgm->Clip->Length() - 0.5f);
        const double at = mix.Mixed();
        mix.engine.RunFrames(100);
        EXPECT_TRUE(bgm->IsPlaying()) << name;
        EXPECT_NEAR(bgm->Time(), 0.5, 0.03) << name;
        float quietest = 1;
        for (double t = at; t < at + 0.9; t += 0.1) quietest = std::min(quietest, mix.Peak(t, t + 0.1));
        EXPECT_GT(quietest, 0.005f) << name << ": no gap at the loop point";
        EXPECT_LT(mix.Peak(at, at + 1.0), 0.6f) << name;
        sound->StopBGM();
    }
}

}  // namespace
