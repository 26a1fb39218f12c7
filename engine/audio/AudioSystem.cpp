// The audio frame and the device swap. Sources hold voices of the device, so a swap
// drops them first; the device goes only after them.
#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/Log.h"
#include "engine/core/Node.h"

#include <algorithm>

namespace Engine {

AudioSystem::AudioSystem() : _device(std::make_unique<SilentAudioDevice>()) {}

AudioSystem::~AudioSystem() {
    for (const auto& ref : _sources)
        if (AudioSource* source = ref.Get()) source->ReleaseVoices();
}

void AudioSystem::SetDevice(std::unique_ptr<AudioDevice> device, std::string_view reason) {
    for (const auto& ref : _sources)
        if (AudioSource* source = ref.Get()) source->ReleaseVoices();
    if (!device) {
        device = std::make_unique<SilentAudioDevice>();
        if (!_saidSilent) Log::Warning("[AudioSystem] " + std::string(reason) + "; the game runs without sound");
        _saidSilent = true;
    }
    _device = std::move(device);
}

void AudioSystem::SetMasterVolume(float volume) { _masterVolume = std::clamp(volume, 0.0f, 1.0f); }

void AudioSystem::Register(AudioSource* source) {
    std::erase_if(_sources, [source](const Ref<AudioSource>& r) { return !r || r.Get() == source; });
    _sources.emplace_back(source);
}

void AudioSystem::Unregister(AudioSource* source) {
    std::erase_if(_sources, [source](const Ref<AudioSource>& r) { return !r || r.Get() == source; });
}

void AudioSystem::Update(float unscaledDeltaTime) {
    ListenerState listener;
    if (AudioListener* ear = AudioListener::Active()) {
        const Node* node = ear->GetNode();
        listener.position = node->Position();
        listener.forward = node->Forward();
        listener.up = node->Up();
    }
    listener.gain = _masterVolume;
    _device->SetListener(listener);
    // A source may be destroyed between frames: its Ref is null and it is skipped.
    std::erase_if(_sources, [](const Ref<AudioSource>& r) { return !r; });
    for (std::size_t i = 0; i < _sources.size(); ++i)
        if (AudioSource* source = _sources[i].Get()) source->SyncVoices(unscaledDeltaTime);
    _device->Update(unscaledDeltaTime);
}

}  // namespace Engine
