// The player's voices: one for the clip, one per one-shot still sounding, all made by the
// current device on first use and dropped when the source goes inactive.
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSystem.h"
#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "engine/reflect/Reflect.h"

#include <algorithm>

namespace Engine {

namespace {
// Below this a voice would stand still; OpenAL refuses a pitch of 0.
constexpr float kMinPitch = 0.01f;
}  // namespace

AudioSource::AudioSource() = default;
AudioSource::~AudioSource() = default;

VoiceParams AudioSource::Params(float volumeScale) const {
    VoiceParams p;
    p.gain = Mute ? 0.0f : std::clamp(Volume, 0.0f, 1.0f) * std::max(volumeScale, 0.0f);
    p.pitch = std::max(Pitch, kMinPitch);
    p.loop = Loop;
    p.spatial = Spatial;
    p.position = GetNode()->Position();
    p.minDistance = std::max(MinDistance, 0.0f);
    p.maxDistance = std::max(MaxDistance, p.minDistance);
    return p;
}

bool AudioSource::CanPlay(const char* what) const {
    if (!AudioSystem::Current()) return false;
    if (IsActiveAndEnabled()) return true;
    Log::Warning(std::string("AudioSource on '") + GetNode()->Path() + "': " + what +
                 " ignored, the source is disabled or its node inactive");
    return false;
}

void AudioSource::Play() {
    if (!CanPlay("Play")) return;
    if (!Clip) {
        if (_voice) _voice->Stop();
        return;
    }
    if (!_voice) _voice = AudioSystem::Current()->Device().CreateVoice();
    _voice->Apply(Params(1.0f));
    _voice->Play(Clip, _startTime);
    _startTime = 0.0f;
}

void AudioSource::Stop() {
    if (_voice) _voice->Stop();
    for (auto& shot : _oneShots) shot.voice->Stop();
    _oneShots.clear();
    _startTime = 0.0f;
}

void AudioSource::Pause() {
    if (_voice) _voice->SetPaused(true);
    for (auto& shot : _oneShots) shot.voice->SetPaused(true);
}

void AudioSource::UnPause() {
    if (_voice) _voice->SetPaused(false);
    for (auto& shot : _oneShots) shot.voice->SetPaused(false);
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
    if (!clip || !CanPlay("PlayOneShot")) return;
    OneShot shot{AudioSystem::Current()->Device().CreateVoice(), volumeScale};
    VoiceParams p = Params(volumeScale);
    p.loop = false;
    shot.voice->Apply(p);
    shot.voice->Play(std::move(clip), 0.0);
    _oneShots.push_back(std::move(shot));
}

bool AudioSource::IsPlaying() const {
    if (_voice && _voice->IsPlaying()) return true;
    return std::any_of(_oneShots.begin(), _oneShots.end(), [](const OneShot& s) { return s.voice->IsPlaying(); });
}

float AudioSource::Time() const {
    if (_voice && (_voice->IsPlaying() || _voice->IsPaused())) return static_cast<float>(_voice->Time());
    return _startTime;
}

void AudioSource::SetTime(float seconds) {
    seconds = std::max(seconds, 0.0f);
    if (_voice && (_voice->IsPlaying() || _voice->IsPaused()))
        _voice->Seek(seconds);
    else
        _startTime = seconds;
}

void AudioSource::SyncVoices(float deltaTime) {
    if (_voice) {
        _voice->Apply(Params(1.0f));
        _voice->Update(deltaTime);
    }
    for (auto& shot : _oneShots) {
        VoiceParams p = Params(shot.volumeScale);
        p.loop = false;
        shot.voice->Apply(p);
        shot.voice->Update(deltaTime);
    }
    std::erase_if(_oneShots, [](const OneShot& s) { return !s.voice->IsPlaying() && !s.voice->IsPaused(); });
}

void AudioSource::ReleaseVoices() {
    Stop();
    _voice.reset();
}

void AudioSource::OnEnable() {
    if (AudioSystem* audio = AudioSystem::Current()) audio->Register(this);
    if (PlayOnAwake && Clip) Play();
}

void AudioSource::OnDisable() {
    ReleaseVoices();
    if (AudioSystem* audio = AudioSystem::Current()) audio->Unregister(this);
}

TAMARISK_REFLECT_CLASS(AudioSource, "Engine.AudioSource") {
    using T = AudioSource;
    type.Base<Behaviour>()
        .Field("Clip", &T::Clip)
        .Field("Volume", &T::Volume)
        .Field("Pitch", &T::Pitch)
        .Field("Loop", &T::Loop)
        .Field("Mute", &T::Mute)
        .Field("PlayOnAwake", &T::PlayOnAwake)
        .Field("Spatial", &T::Spatial)
        .Field("MinDistance", &T::MinDistance)
        .Field("MaxDistance", &T::MaxDistance);
}

}  // namespace Engine
