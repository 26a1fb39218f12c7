// The game's sound: six players on the manager's node (music, the music fading out, three
// environment channels, effects), clips found by name under fixed folders and cached for
// the run, a music cross-fade, a repeating environment channel, and a master volume.
// The class-wide switch KEngineBase::Sound stops every new sound; stopping still works.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/math/Math.h"
#include "engine/reflect/ReflectFriend.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace Engine {
class AudioClip;
class AudioSource;
}  // namespace Engine

namespace Kvo {

class KSoundManager : public Engine::Behaviour {
public:
    using ClipPtr = std::shared_ptr<Engine::AudioClip>;

    // Set when the manager is created.
    static KSoundManager* Instance();

    // Root folder of the synchronous loads.
    static std::string _folder;
    // Folder of the asynchronous effect loads ("{0}/{1}" with the name). They go through
    // the asset manager with its default kind, uncached there (this manager keeps them).
    static std::string EffectBasePath;

    float _volume() const { return _volume_; }
    // The master volume of the music, environment and effect players (not of the music
    // that fades out).
    void _volume(float value);
    // Levels under the master volume, each 0..1 (clamped), 1 by default: the music players'
    // (the pupil's music slider) and the environment and effect players' (the effects
    // slider). A player sounds at master x its level x the call's own scale.
    float MusicVolume() const { return _musicVolume_; }
    void SetMusicVolume(float value);
    float EffectVolume() const { return _effectVolume_; }
    void SetEffectVolume(float value);

    void PlayBGM(const std::string& name, bool loop = true, bool fadeInOut = false);
    void SetBGMPitch(float pitch);
    void StopBGM();

    ClipPtr PlayEnvBGM(const std::string& name, float volumeScale = 1.0f);
    ClipPtr PlayEnvBGM2(const std::string& name, float volumeScale = 1.0f);
    // Plays once, then again whenever more than time seconds of game time have passed
    // since the last start, until StopEnvBGM.
    ClipPtr PlayEnvBGM3(const std::string& name, float time, float volumeScale = 1.0f);
    void StopEnvBGM();

    // Effects overlap: a new one never cuts one still sounding.
    ClipPtr PlayEffectSync(const std::string& name, float volumeScale = 1.0f, int iLoopNum = 0);
    Engine::Task<ClipPtr> PlayEffectAsync(std::string name, float volumeScale = 1.0f, int iLoopNum = 0);
    void PlayEffect(const std::string& name, float volumeScale = 1.0f, int iLoopNum = 0);
    Engine::Task<ClipPtr> PlayEffectAsync(std::string name, Engine::Vector3 position, float min_distance,
                                          float max_distance, float volumeScale = 1.0f, int iLoopNum = 0);
    void PlayEffect(const std::string& name, const Engine::Vector3& position, float min_distance, float max_distance,
                    float volumeScale = 1.0f, int iLoopNum = 0);
    void PlayEffect(const std::string& name, const Engine::Vector3& position);
    void PlayEffect(const std::string& name, const Engine::Vector3& position, float volumeScale);
    void StopEffect();
    void StopAll();

    // The players, for the scene set-up and tests; none until the manager is created.
    Engine::AudioSource* BgmAudio() const { return _bgmAudio.Get(); }
    Engine::AudioSource* BgmAudio2() const { return _bgmAudio2.Get(); }
    Engine::AudioSource* EnvAudio(int channel) const;
    Engine::AudioSource* EffectAudio() const { return _effectAudio.Get(); }
    const std::string& PrevBgmName() const { return _prevBgmName; }
    bool IsFadingBGM() const { return _fadeInOutBGM; }

protected:
    void Awake() override;
    void Update() override;

private:
    bool LoadBGM(const std::string& name);
    ClipPtr PlayEnv(Engine::AudioSource* player, const std::string& name, bool loop, float volumeScale);
    ClipPtr LoadEffectSync(const std::string& name);
    Engine::Task<ClipPtr> LoadEffectAsync(std::string name);
    ClipPtr PlayEffectClip(ClipPtr clip, float volumeScale, int iLoopNum);
    void PlaceEffect(const Engine::Vector3& position, float min_distance, float max_distance);

    static Engine::Ref<KSoundManager> s_instance;

    std::string _basePath = "Etc/";
    std::map<std::string, ClipPtr> _bgms;
    // A none entry marks a load under way or an asynchronous load that failed.
    std::map<std::string, ClipPtr> _effectSounds;
    std::map<std::string, ClipPtr> _envBgms;
    // All six live on this node; Refs, since scene code may remove a component.
    Engine::Ref<Engine::AudioSource> _bgmAudio, _bgmAudio2;
    Engine::Ref<Engine::AudioSource> _envAudio, _envAudio2, _envAudio3;
    Engine::Ref<Engine::AudioSource> _effectAudio;
    bool _fadeInOutBGM = false;
    float _fadeInOutVolume = 0.0f;
    float _envSoundTime = 0.0f;
    float _envSoundPlayTime = 0.0f;
    std::optional<std::string> _envSoundName;
    float _volume_ = 1.0f;
    float _musicVolume_ = 1.0f;
    float _effectVolume_ = 1.0f;
    std::string _prevBgmName;

    TAMARISK_REFLECT_FRIEND(KSoundManager);
};

}  // namespace Kvo
