// The sound manager heard through the loopback mix: music that starts once, cross-fades
// and stops; the repeating environment channel; overlapping effects; the master volume;
// the sound switch; and names that load nothing or fail once and for all.
#include "framework/presentation/KSoundManager.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "framework/core/KEngineBase.h"
#include "framework/data/assets/KAssetManager.h"
#include "tests/backends/openal/LoopbackMix.h"
#include "tests/engine/audio/WavBytes.h"
#include "tests/support/StepFrames.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace Kvo;
using Engine::LogLevel;

namespace {

// Tones a test can tell apart by frequency.
constexpr double kLobbyHz = 300, kStageHz = 600, kBirdsHz = 900, kFindHz = 1200, kChimeHz = 1500;

class Content {
public:
    Content() {
        Write("Sound/BGM/Lobby.wav", 3.0, kLobbyHz);
        Write("Sound/BGM/Stage01.wav", 3.0, kStageHz);
        Write("Sound/BGM/Stage02.wav", 3.0, kStageHz * 2);
        Write("Sound/Env/Birds.wav", 0.5, kBirdsHz);
        Write("Sound/Etc/FindItem.wav", 0.3, kFindHz);
        Write("Sound/Etc/Broken.wav", 0.3, kFindHz);  // good here; its asynchronous twin is not
        Write("Chime.wav", 0.3, kChimeHz);
        std::ofstream(folder / "Broken.wav", std::ios::binary) << "RIFF\x04\0\0\0WAVE";
        std::ofstream(folder / "Note.txt") << "not a sound";
    }
    std::string Root() const { return folder.Path().string(); }

private:
    void Write(const std::string& name, double seconds, double hz) {
        std::filesystem::create_directories((folder.Path() / name).parent_path());
        const int rate = 24000;
        const auto bytes = TestAudio::MakeWav({1, 1, 1, rate, 16}, TestAudio::ToDoubles(TestAudio::Tone(seconds, rate, hz, 0.4)));
        std::ofstream(folder / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    TestSupport::TempFolder folder{"tamarisk-sound"};
};

class KSoundManagerTest : public ::testing::Test {
protected:
    Content content;
    TestAudio::LoopbackMix mix{content.Root()};
    Engine::LogCapture log;
    KSoundManager* sound = Engine::Node::Create("SoundManager")->AddComponent<KSoundManager>();

    // Class-wide paths start from their defaults, whatever an earlier test in this process
    // set; asynchronous effects come from the built-in resources, as the game root sets.
    void SetUp() override {
        KSoundManager::EffectBasePath = ".";
        KAssetManager::Reset();
        KAssetManager::SetDefaultAssetType(eAssetType::EngineResources);
    }
    void TearDown() override {
        KEngineBase::SetSound(true);
        KAssetManager::Reset();
    }
    double Now() const { return mix.Mixed(); }
    // Steps until the effect's asynchronous part is done.
    KSoundManager::ClipPtr Await(const Engine::Task<KSoundManager::ClipPtr>& task) {
        EXPECT_TRUE(TestSupport::StepUntilDone(mix.engine, task));
        return task.Result();
    }
};

TEST_F(KSoundManagerTest, CreationMakesSixPlayersAndMissingPreloadsAreQuiet) {
    EXPECT_EQ(KSoundManager::Instance(), sound);
    EXPECT_EQ(sound->GetNode()->GetComponents<Engine::AudioSource>().size(), 6u);
    EXPECT_EQ(sound->GetNode()->GetComponents<Engine::AudioSource>().front(), sound->BgmAudio());
    EXPECT_EQ(sound->GetNode()->GetComponents<Engine::AudioSource>().back(), sound->EffectAudio());
    EXPECT_TRUE(log.AllLines().empty()) << "MainBGM and BattleBGM have no files here, which is no error";
}

TEST_F(KSoundManagerTest, MusicStartsOnceUntilStopBGM) {
    sound->PlayBGM("Lobby");
    mix.engine.RunFrames(50);
    sound->PlayBGM("Lobby");
    mix.engine.RunFrames(10);
    EXPECT_NEAR(sound->BgmAudio()->Time(), 0.6, 0.011) << "the second call did not restart it";
    EXPECT_GT(mix.Level(kLobbyHz, 0.05, 0.6), 0.2);

    sound->StopBGM();
    EXPECT_EQ(log.Lines(LogLevel::Info), std::vector<std::string>{"StopBGM"});
    EXPECT_EQ(sound->PrevBgmName(), "");
    const double stopped = Now();
    mix.engine.RunFrames(10);
    EXPECT_LT(mix.Peak(stopped + 0.02, Now()), 1e-3f);

    sound->PlayBGM("Lobby");
    mix.engine.RunFrames(10);
    EXPECT_NEAR(sound->BgmAudio()->Time(), 0.1, 0.011);
    EXPECT_GT(mix.Level(kLobbyHz, Now() - 0.08, Now()), 0.2);
}

TEST_F(KSoundManagerTest, CrossFadeRaisesTheNewAndLowersTheOld) {
    sound->PlayBGM("Stage01");
    mix.engine.RunFrames(50);
    sound->PlayBGM("Lobby", true, true);
    Engine::AudioSource* now = sound->BgmAudio();
    Engine::AudioSource* old = sound->BgmAudio2();
    EXPECT_FLOAT_EQ(now->Volume, 0.1f);
    EXPECT_NE(old->Clip, now->Clip);
    EXPECT_EQ(old->Clip->Path(), "Sound/BGM/Stage01");
    EXPECT_FLOAT_EQ(old->Volume, 1.0f);
    EXPECT_NEAR(old->Time(), 0.5, 0.011) << "the old music goes on where it was";

    mix.engine.RunFrames(100);  // 1 s: 0.1 + 0.5 and 1 - 0.5
    EXPECT_NEAR(now->Volume, 0.6f, 0.006f);
    EXPECT_NEAR(old->Volume, 0.5f, 0.006f);
    EXPECT_TRUE(sound->IsFadingBGM());
    EXPECT_NEAR(mix.Level(kLobbyHz, Now() - 0.1, Now()), 0.6 * mix.Level(kStageHz, 0.1, 0.5), 0.03);
    EXPECT_NEAR(mix.Level(kStageHz, Now() - 0.1, Now()), 0.5 * mix.Level(kStageHz, 0.1, 0.5), 0.03);

    mix.engine.RunFrames(70);  // 1.7 s
    EXPECT_TRUE(sound->IsFadingBGM());
    mix.engine.RunFrames(20);  // 1.9 s: 0.1 + 0.9 reached 1 at 1.8 s
    EXPECT_FALSE(sound->IsFadingBGM());
    EXPECT_FALSE(old->IsPlaying());
    const double ended = Now();
    mix.engine.RunFrames(20);
    EXPECT_LT(mix.Level(kStageHz, ended + 0.02, Now()), 0.005);
    EXPECT_GT(mix.Level(kLobbyHz, ended + 0.02, Now()), 0.2);
}

TEST_F(KSoundManagerTest, StoppedMusicDoesNotComeBackToFadeOut) {
    sound->PlayBGM("Stage01");
    mix.engine.RunFrames(20);
    sound->StopBGM();
    sound->PlayBGM("Lobby", true, true);
    EXPECT_FALSE(sound->BgmAudio2()->IsPlaying());
    const double from = Now();
    mix.engine.RunFrames(50);
    EXPECT_LT(mix.Level(kStageHz, from, Now()), 0.005);
    EXPECT_GT(mix.Level(kLobbyHz, from + 0.2, Now()), 0.03);
}

TEST_F(KSoundManagerTest, MasterVolumeReachesThePlayersAndTheNextFade) {
    sound->PlayBGM("Stage01");
    sound->PlayBGM("Lobby", true, true);
    mix.engine.RunFrames(20);
    sound->_volume(0.5f);
    for (Engine::AudioSource* p : {sound->BgmAudio(), sound->EnvAudio(1), sound->EnvAudio(2), sound->EnvAudio(3),
                                   sound->EffectAudio()})
        EXPECT_FLOAT_EQ(p->Volume, 0.5f);
    EXPECT_LT(sound->BgmAudio2()->Volume, 0.95f) << "the fading music keeps its own fall";
    // This fade still aims at the volume of its start, 1.
    mix.engine.RunFrames(20);
    EXPECT_TRUE(sound->IsFadingBGM());
    mix.engine.RunFrames(100);
    EXPECT_FALSE(sound->IsFadingBGM());
    // The next one aims at 0.5: 0.1 to 0.5 in 0.8 s.
    sound->PlayBGM("Stage02", true, true);
    mix.engine.RunFrames(75);
    EXPECT_TRUE(sound->IsFadingBGM());
    mix.engine.RunFrames(10);
    EXPECT_FALSE(sound->IsFadingBGM());
    EXPECT_NEAR(sound->BgmAudio()->Volume, 0.5f, 0.006f);
}

// The pupil's two sliders: music and effects at their own levels under the master volume,
// kept by every later start and fade; music turned down to nothing stays silent in a fade.
TEST_F(KSoundManagerTest, MusicAndEffectLevelsScaleTheirOwnPlayersOnly) {
    sound->PlayBGM("Stage01");
    sound->_volume(0.5f);
    sound->SetMusicVolume(0.4f);
    sound->SetEffectVolume(0.8f);
    EXPECT_FLOAT_EQ(sound->BgmAudio()->Volume, 0.2f);
    for (Engine::AudioSource* p : {sound->EnvAudio(1), sound->EnvAudio(2), sound->EnvAudio(3), sound->EffectAudio()})
        EXPECT_FLOAT_EQ(p->Volume, 0.4f);
    ASSERT_TRUE(sound->PlayEffectSync("FindItem", 0.5f, 0));
    EXPECT_FLOAT_EQ(sound->EffectAudio()->Volume, 0.2f) << "master x effects x the call's scale";
    sound->PlayBGM("Lobby");
    EXPECT_FLOAT_EQ(sound->BgmAudio()->Volume, 0.2f);
    // A fade aims at the music's level and stops there.
    sound->PlayBGM("Stage02", true, true);
    EXPECT_FLOAT_EQ(sound->BgmAudio()->Volume, 0.1f);
    mix.engine.RunFrames(40);
    EXPECT_FALSE(sound->IsFadingBGM());
    EXPECT_FLOAT_EQ(sound->BgmAudio()->Volume, 0.2f);
    // Out of range is clamped; nothing is music-muted by the effects slider.
    sound->SetMusicVolume(-1.0f);
    sound->SetEffectVolume(7.0f);
    EXPECT_FLOAT_EQ(sound->MusicVolume(), 0.0f);
    EXPECT_FLOAT_EQ(sound->EffectVolume(), 1.0f);
    EXPECT_FLOAT_EQ(sound->BgmAudio()->Volume, 0.0f);
    sound->PlayBGM("Lobby", true, true);
    mix.engine.RunFrames(30);
    EXPECT_FLOAT_EQ(sound->BgmAudio()->Volume, 0.0f);
    EXPECT_LT(mix.Level(kLobbyHz, Now() - 0.2, Now()), 0.005);
}

TEST_F(KSoundManagerTest, ThirdEnvironmentChannelRepeatsUntilStopped) {
    EXPECT_TRUE(sound->PlayEnvBGM3("Birds", 5.0f, 0.5f));
    Engine::AudioSource* birds = sound->EnvAudio(3);
    EXPECT_FALSE(birds->Loop);
    EXPECT_FLOAT_EQ(birds->Volume, 0.5f);
    std::vector<double> starts{0.0};
    bool was = true;
    for (int frame = 0; frame < 1600; ++frame) {
        mix.engine.Step();
        if (birds->IsPlaying() && !was) starts.push_back(Now());
        was = birds->IsPlaying();
        if (starts.size() == 2) {
            EXPECT_FLOAT_EQ(birds->Volume, 1.0f) << "repeats play at volume scale 1";
        }
    }
    ASSERT_EQ(starts.size(), 4u);
    for (std::size_t i = 1; i < starts.size(); ++i) EXPECT_NEAR(starts[i] - starts[i - 1], 5.0, 0.025) << i;
    EXPECT_GT(mix.Level(kBirdsHz, starts[3], starts[3] + 0.4), 0.2);
    sound->StopEnvBGM();
    mix.engine.RunFrames(600);
    EXPECT_FALSE(birds->IsPlaying());
    EXPECT_EQ(log.Lines(LogLevel::Info), std::vector<std::string>{"Load EnvSound:Birds"}) << "loaded once";
}

TEST_F(KSoundManagerTest, EffectsInOneFrameBothSound) {
    ASSERT_TRUE(sound->PlayEffectSync("FindItem"));
    mix.engine.RunFrames(10);
    const double one = mix.Level(kFindHz, 0.0, 0.1);
    ASSERT_GT(one, 0.1);
    mix.engine.RunFrames(30);
    const double from = Now();
    sound->PlayEffectSync("FindItem");
    sound->PlayEffectSync("FindItem");
    mix.engine.RunFrames(10);
    EXPECT_NEAR(mix.Level(kFindHz, from, from + 0.1), 2 * one, 0.05 * one);
    // Another effect, from the asynchronous path (cached, so it plays in this call), at
    // half the volume scale: the first is not cut.
    ASSERT_TRUE(Await(sound->PlayEffectAsync("Chime")));
    mix.engine.RunFrames(40);
    const double next = Now();
    sound->PlayEffectSync("FindItem");
    EXPECT_TRUE(sound->PlayEffectAsync("Chime", 0.5f).IsDone());
    mix.engine.RunFrames(10);
    EXPECT_GT(mix.Level(kFindHz, next + 0.02, next + 0.1), 0.3 * one);
    EXPECT_GT(mix.Level(kChimeHz, next + 0.02, next + 0.1), 0.3 * one);
}

TEST_F(KSoundManagerTest, FailedAsynchronousLoadIsNeverTriedAgain) {
    EXPECT_FALSE(Await(sound->PlayEffectAsync("Broken")));
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Warning, "'./Broken'"));
    log.Clear();
    // Sound/Etc/Broken would load, but the name is spent; neither path tries again.
    EXPECT_FALSE(sound->PlayEffectSync("Broken"));
    auto again = sound->PlayEffectAsync("Broken");
    EXPECT_TRUE(again.IsDone());
    EXPECT_FALSE(again.Result());
    EXPECT_TRUE(log.AllLines().empty());
    mix.engine.RunFrames(5);
    EXPECT_FALSE(sound->EffectAudio()->IsPlaying());

    // A good load is cached for the synchronous path too.
    auto chime = Await(sound->PlayEffectAsync("Chime"));
    ASSERT_TRUE(chime);
    EXPECT_TRUE(sound->EffectAudio()->IsPlaying());
    EXPECT_EQ(sound->PlayEffectSync("Chime"), chime);
}

TEST_F(KSoundManagerTest, LoadInFlightGivesNoneToASecondCaller) {
    auto first = sound->PlayEffectAsync("Chime");
    auto second = sound->PlayEffectAsync("Chime");
    EXPECT_TRUE(second.IsDone());
    EXPECT_FALSE(second.Result());
    EXPECT_TRUE(Await(first));
}

TEST_F(KSoundManagerTest, MissingNamesGiveNoneAndSayWhere) {
    EXPECT_FALSE(sound->PlayEffectSync("Nope"));
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Warning, "'Sound/Etc/Nope' was not found"));
    EXPECT_FALSE(sound->PlayEnvBGM("Nope"));
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Warning, "'Sound/Env/Nope' was not found"));
    EXPECT_FALSE(Await(sound->PlayEffectAsync("Nope")));
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Warning, "[KSoundManager] No sound clip 'Nope' at './Nope'"));
    sound->PlayBGM("Nope");
    EXPECT_EQ(sound->PrevBgmName(), "");
    mix.engine.RunFrames(5);
    EXPECT_LT(mix.Peak(0, Now()), 1e-4f);
}

// Asynchronous effects are asked of the asset manager with its default kind and without
// its cache: with the kind left at AddressableAsset nothing loads (the synchronous path,
// straight from the resources, still does); with EngineResources the clip comes from the
// store and the asset manager keeps nothing; a path holding no sound is named.
TEST_F(KSoundManagerTest, AsynchronousEffectsGoThroughTheAssetManagersDefaultKindUncached) {
    KAssetManager::SetDefaultAssetType(eAssetType::AddressableAsset);
    EXPECT_FALSE(Await(sound->PlayEffectAsync("Chime")));
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Warning, "[KSoundManager] No sound clip 'Chime' at './Chime'"));
    EXPECT_TRUE(sound->PlayEffectSync("FindItem"));

    KAssetManager::SetDefaultAssetType(eAssetType::EngineResources);
    auto fresh = Engine::Node::Create("Fresh")->AddComponent<KSoundManager>();
    auto chime = Await(fresh->PlayEffectAsync("Chime"));
    ASSERT_TRUE(chime);
    EXPECT_EQ(chime->Path(), "./Chime");
    EXPECT_EQ(KAssetManager::CachedCount(), 0u);

    log.Clear();
    EXPECT_FALSE(Await(fresh->PlayEffectAsync("Note")));
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Warning, "[KSoundManager] The asset './Note' is not of the kind"));
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Warning, "[KSoundManager] No sound clip 'Note' at './Note'"));
}

TEST_F(KSoundManagerTest, SwitchedOffStartsNothingButStopsStillWork) {
    sound->PlayBGM("Lobby");
    sound->PlayEnvBGM("Birds");
    KEngineBase::SetSound(false);
    sound->PlayBGM("Stage01");
    EXPECT_EQ(sound->PrevBgmName(), "Lobby");
    EXPECT_FALSE(sound->PlayEffectSync("FindItem"));
    EXPECT_FALSE(sound->PlayEnvBGM2("Birds"));
    EXPECT_FALSE(sound->PlayEnvBGM3("Birds", 1.0f));
    EXPECT_FALSE(Await(sound->PlayEffectAsync("Chime")));
    mix.engine.RunFrames(5);
    EXPECT_TRUE(sound->BgmAudio()->IsPlaying());
    EXPECT_FALSE(sound->EffectAudio()->IsPlaying());
    EXPECT_FALSE(sound->EnvAudio(2)->IsPlaying());
    sound->StopAll();
    const double stopped = Now();
    mix.engine.RunFrames(10);
    for (int c = 1; c <= 3; ++c) EXPECT_FALSE(sound->EnvAudio(c)->IsPlaying());
    EXPECT_FALSE(sound->BgmAudio()->IsPlaying());
    EXPECT_LT(mix.Peak(stopped + 0.02, Now()), 1e-3f);
}

TEST_F(KSoundManagerTest, PositionedEffectsMoveTheManagerWhenTheyHaveARange) {
    struct Case {
        Engine::Vector3 at;
        float minDistance, maxDistance;
        bool moves;
    };
    for (Case c : {Case{{3, 0, 1}, 1, 20, true}, Case{{0, 2, 0}, 0, 0, false}}) {
        sound->GetNode()->SetPosition({0, 0, 0});
        ASSERT_TRUE(Await(sound->PlayEffectAsync("Chime", c.at, c.minDistance, c.maxDistance)));
        EXPECT_EQ(sound->GetNode()->Position() == c.at, c.moves);
        if (c.moves) {
            EXPECT_FLOAT_EQ(sound->EffectAudio()->MinDistance, c.minDistance);
            EXPECT_FLOAT_EQ(sound->EffectAudio()->MaxDistance, c.maxDistance);
        }
    }
    sound->PlayEffect("Chime", Engine::Vector3{5, 0, 0});
    mix.engine.Step();
    EXPECT_EQ(sound->GetNode()->Position(), (Engine::Vector3{5, 0, 0}));
    EXPECT_FLOAT_EQ(sound->EffectAudio()->MaxDistance, 10.0f);
}

}  // namespace
