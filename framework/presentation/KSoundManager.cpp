// The sound manager's players, caches and per-frame fades. Asynchronous loads resume on
// the main thread and check that the manager still lives before they touch it.
#include "framework/presentation/KSoundManager.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/reflect/Reflect.h"
#include "engine/resources/Resources.h"
#include "framework/base/InvalidCastError.h"
#include "framework/base/KFormat.h"
#include "framework/core/KEngineBase.h"
#include "framework/data/assets/KAssetManager.h"

#include <algorithm>

namespace Kvo {

using Engine::AudioClip;
using Engine::AudioSource;

namespace {

// Across frames through the asset manager, with its default kind and no caching there
// (the manager's own table keeps what loaded). A missing file gives none quietly (the
// caller says what it looked for); a damaged one is named by the store's warning, and a
// path that holds no sound is named here.
Engine::Task<KSoundManager::ClipPtr> LoadThroughAssets(std::string path) {
    try {
        co_return co_await KAssetManager::LoadAsync<AudioClip>(path, false);
    } catch (const InvalidCastError& e) {
        Engine::Log::Warning(std::string("[KSoundManager] ") + e.what());
        co_return nullptr;
    }
}

// A synchronous load from the built-in resources; a missing file is named in a warning
// only when asked, since the preloaded music may not exist.
KSoundManager::ClipPtr LoadNow(const std::string& path, bool warnIfMissing) {
    Engine::Resources* resources = Engine::Resources::Current();
    if (!resources) return nullptr;
    if (!warnIfMissing && !resources->Exists<AudioClip>(path)) return nullptr;
    return resources->Load<AudioClip>(path);
}

}  // namespace

Engine::Ref<KSoundManager> KSoundManager::s_instance;
std::string KSoundManager::_folder = "Sound/";
std::string KSoundManager::EffectBasePath = ".";

KSoundManager* KSoundManager::Instance() { return s_instance.Get(); }

Engine::AudioSource* KSoundManager::EnvAudio(int channel) const {
    switch (channel) {
        case 1: return _envAudio.Get();
        case 2: return _envAudio2.Get();
        case 3: return _envAudio3.Get();
        default: return nullptr;
    }
}

void KSoundManager::Awake() {
    s_instance = this;
    Engine::Node* node = GetNode();
    auto make = [node] {
        AudioSource* player = node->AddComponent<AudioSource>();
        player->PlayOnAwake = false;
        return Engine::Ref<AudioSource>(player);
    };
    // The order of the players on the node is part of the scene's look in an inspector.
    _bgmAudio = make();
    _envAudio = make();
    _envAudio2 = make();
    _envAudio3 = make();
    _bgmAudio2 = make();
    _effectAudio = make();
    LoadBGM("MainBGM");
    LoadBGM("BattleBGM");
}

void KSoundManager::_volume(float value) {
    _volume_ = value;
    if (AudioSource* bgm = _bgmAudio.Get()) bgm->Volume = value * _musicVolume_;
    for (AudioSource* player : {_envAudio.Get(), _envAudio2.Get(), _envAudio3.Get(), _effectAudio.Get()})
        if (player) player->Volume = value * _effectVolume_;
}

void KSoundManager::SetMusicVolume(float value) {
    _musicVolume_ = std::clamp(value, 0.0f, 1.0f);
    // A cross-fade under way aims at the new level; otherwise the music takes it at once.
    if (_fadeInOutBGM) {
        _fadeInOutVolume = _volume_ * _musicVolume_;
    } else if (AudioSource* bgm = _bgmAudio.Get()) {
        bgm->Volume = _volume_ * _musicVolume_;
    }
}

void KSoundManager::SetEffectVolume(float value) {
    _effectVolume_ = std::clamp(value, 0.0f, 1.0f);
    for (AudioSource* player : {_envAudio.Get(), _envAudio2.Get(), _envAudio3.Get(), _effectAudio.Get()})
        if (player) player->Volume = _volume_ * _effectVolume_;
}

bool KSoundManager::LoadBGM(const std::string& name) {
    ClipPtr clip = LoadNow(_folder + "BGM/" + name, false);
    if (!clip) return false;
    _bgms[name] = std::move(clip);
    return true;
}

void KSoundManager::PlayBGM(const std::string& name, bool loop, bool fadeInOut) {
    if (!KEngineBase::Sound()) return;
    if (!_bgms.contains(name) && !LoadBGM(name)) return;
    if (name == _prevBgmName) return;
    AudioSource* bgm = _bgmAudio.Get();
    if (!bgm) return;
    _prevBgmName = name;
    // Only music still sounding fades out: music that StopBGM ended stays silent.
    if (fadeInOut && bgm->Clip && bgm->IsPlaying()) {
        if (AudioSource* old = _bgmAudio2.Get()) {
            old->Clip = bgm->Clip;
            old->Volume = bgm->Volume;
            const float time = bgm->Time();
            old->Stop();
            old->SetTime(time);
            old->Play();
        }
    }
    bgm->Stop();
    bgm->Clip = _bgms[name];
    bgm->Loop = loop;
    // A fade starts the new music at a tenth, or at its level when that is lower (music
    // turned down to nothing stays silent).
    bgm->Volume = std::min(0.1f, _volume_ * _musicVolume_);
    if (!fadeInOut) bgm->Volume = _volume_ * _musicVolume_;
    bgm->Play();
    _fadeInOutBGM = fadeInOut;
    _fadeInOutVolume = _volume_ * _musicVolume_;
}

void KSoundManager::SetBGMPitch(float pitch) {
    if (AudioSource* bgm = _bgmAudio.Get()) bgm->Pitch = pitch;
}

void KSoundManager::StopBGM() {
    Engine::Log::Info("StopBGM");
    if (AudioSource* bgm = _bgmAudio.Get()) bgm->Stop();
    _prevBgmName.clear();
}

void KSoundManager::Update() {
    const float dt = Engine::Time::DeltaTime();
    if (_fadeInOutBGM) {
        AudioSource* bgm = _bgmAudio.Get();
        AudioSource* old = _bgmAudio2.Get();
        if (bgm) bgm->Volume = std::min(bgm->Volume + 0.5f * dt, _fadeInOutVolume);
        if (old) old->Volume = std::max(old->Volume - 0.5f * dt, 0.0f);
        if (!bgm || bgm->Volume >= _fadeInOutVolume) {
            _fadeInOutBGM = false;
            if (old) old->Stop();
        }
    }
    if (_envSoundName && Engine::Time::TimeSinceStart() - _envSoundPlayTime > _envSoundTime) {
        const std::string name = *_envSoundName;
        PlayEnvBGM3(name, _envSoundTime, 1.0f);
    }
}

KSoundManager::ClipPtr KSoundManager::PlayEnv(AudioSource* player, const std::string& name, bool loop,
                                              float volumeScale) {
    if (!KEngineBase::Sound()) return nullptr;
    auto it = _envBgms.find(name);
    if (it == _envBgms.end()) {
        ClipPtr clip = LoadNow(_folder + "Env/" + name, true);
        if (!clip) return nullptr;
        Engine::Log::Info("Load EnvSound:" + name);
        it = _envBgms.emplace(name, std::move(clip)).first;
    }
    if (!player) return nullptr;
    player->Stop();
    player->Clip = it->second;
    player->Loop = loop;
    player->Volume = _volume_ * _effectVolume_ * volumeScale;
    player->Play();
    return it->second;
}

KSoundManager::ClipPtr KSoundManager::PlayEnvBGM(const std::string& name, float volumeScale) {
    return PlayEnv(_envAudio.Get(), name, true, volumeScale);
}

KSoundManager::ClipPtr KSoundManager::PlayEnvBGM2(const std::string& name, float volumeScale) {
    return PlayEnv(_envAudio2.Get(), name, true, volumeScale);
}

KSoundManager::ClipPtr KSoundManager::PlayEnvBGM3(const std::string& name, float time, float volumeScale) {
    ClipPtr clip = PlayEnv(_envAudio3.Get(), name, false, volumeScale);
    if (!clip) return nullptr;
    _envSoundName = name;
    _envSoundTime = time;
    _envSoundPlayTime = Engine::Time::TimeSinceStart();
    return clip;
}

void KSoundManager::StopEnvBGM() {
    for (AudioSource* player : {_envAudio.Get(), _envAudio2.Get(), _envAudio3.Get()})
        if (player) player->Stop();
    _envSoundName.reset();
}

KSoundManager::ClipPtr KSoundManager::LoadEffectSync(const std::string& name) {
    if (auto it = _effectSounds.find(name); it != _effectSounds.end()) return it->second;
    ClipPtr clip = LoadNow(_folder + _basePath + name, true);
    if (clip) _effectSounds[name] = clip;
    return clip;
}

Engine::Task<KSoundManager::ClipPtr> KSoundManager::LoadEffectAsync(std::string name) {
    if (auto it = _effectSounds.find(name); it != _effectSounds.end()) co_return it->second;
    _effectSounds[name] = nullptr;
    const std::string path = Format("{0}/{1}", EffectBasePath, name);
    Engine::Ref<KSoundManager> self(this);
    ClipPtr clip = co_await LoadThroughAssets(path);
    // The manager may have gone while the clip loaded.
    if (!self) co_return nullptr;
    if (!clip) {
        Engine::Log::Warning("[KSoundManager] No sound clip '" + name + "' at '" + path +
                             "'; the name is not loaded again this run");
        co_return nullptr;
    }
    _effectSounds[name] = clip;
    co_return clip;
}

KSoundManager::ClipPtr KSoundManager::PlayEffectClip(ClipPtr clip, float volumeScale, int iLoopNum) {
    AudioSource* player = _effectAudio.Get();
    if (!clip || !player) return clip;
    player->Loop = iLoopNum < 0;
    player->Volume = volumeScale * _volume_ * _effectVolume_;
    player->PlayOneShot(clip, 1.0f);
    return clip;
}

void KSoundManager::PlaceEffect(const Engine::Vector3& position, float min_distance, float max_distance) {
    if (max_distance <= 0) return;
    if (AudioSource* player = _effectAudio.Get()) {
        player->MinDistance = min_distance;
        player->MaxDistance = max_distance;
    }
    GetNode()->SetPosition(position);
}

KSoundManager::ClipPtr KSoundManager::PlayEffectSync(const std::string& name, float volumeScale, int iLoopNum) {
    if (!KEngineBase::Sound()) return nullptr;
    return PlayEffectClip(LoadEffectSync(name), volumeScale, iLoopNum);
}

Engine::Task<KSoundManager::ClipPtr> KSoundManager::PlayEffectAsync(std::string name, float volumeScale, int iLoopNum) {
    if (!KEngineBase::Sound()) co_return nullptr;
    Engine::Ref<KSoundManager> self(this);
    ClipPtr clip = co_await LoadEffectAsync(name);
    if (!self || !clip) co_return nullptr;
    co_return PlayEffectClip(std::move(clip), volumeScale, iLoopNum);
}

Engine::Task<KSoundManager::ClipPtr> KSoundManager::PlayEffectAsync(std::string name, Engine::Vector3 position,
                                                                    float min_distance, float max_distance,
                                                                    float volumeScale, int iLoopNum) {
    if (!KEngineBase::Sound()) co_return nullptr;
    Engine::Ref<KSoundManager> self(this);
    ClipPtr clip = co_await LoadEffectAsync(name);
    if (!self || !clip) co_return nullptr;
    PlaceEffect(position, min_distance, max_distance);
    co_return PlayEffectClip(std::move(clip), volumeScale, iLoopNum);
}

void KSoundManager::PlayEffect(const std::string& name, float volumeScale, int iLoopNum) {
    PlayEffectAsync(name, volumeScale, iLoopNum).Forget("[KSoundManager] PlayEffect(" + name + ")");
}

void KSoundManager::PlayEffect(const std::string& name, const Engine::Vector3& position, float min_distance,
                               float max_distance, float volumeScale, int iLoopNum) {
    PlayEffectAsync(name, position, min_distance, max_distance, volumeScale, iLoopNum)
        .Forget("[KSoundManager] PlayEffect(" + name + ")");
}

void KSoundManager::PlayEffect(const std::string& name, const Engine::Vector3& position) {
    PlayEffect(name, position, 0.0f, 10.0f, 1.0f, 0);
}

void KSoundManager::PlayEffect(const std::string& name, const Engine::Vector3& position, float volumeScale) {
    PlayEffect(name, position, 0.0f, 10.0f, volumeScale, 0);
}

void KSoundManager::StopEffect() {
    if (AudioSource* player = _effectAudio.Get()) player->Stop();
}

void KSoundManager::StopAll() {
    StopBGM();
    StopEnvBGM();
    StopEffect();
}

TAMARISK_REFLECT_CLASS(KSoundManager, "Kvo.KSoundManager") {
    using T = KSoundManager;
    type.Base<Engine::Behaviour>().Field("_basePath", &T::_basePath, Engine::eAccess::NonPublic);
}

}  // namespace Kvo
