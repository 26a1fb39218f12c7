// The engine's sound: the device the voices play on (silent until the application gives
// a real one), the master volume, and the once-a-frame step that moves the sources'
// fields to their voices and lets the device mix.
#pragma once

#include "engine/audio/AudioDevice.h"
#include "engine/base/CurrentChain.h"
#include "engine/core/Ref.h"

#include <memory>
#include <string_view>
#include <vector>

namespace Engine {

class AudioSource;

class AudioSystem : public CurrentChain<AudioSystem> {
public:
    AudioSystem();
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // Current(): the running engine's audio, or nullptr.

    // Plays through device from now on; playing sounds stop. With nullptr the engine goes
    // on silent and says why once (reason: what failed).
    void SetDevice(std::unique_ptr<AudioDevice> device, std::string_view reason = "no device was opened");
    AudioDevice& Device() { return *_device; }

    // 0 to 1, over every source.
    float MasterVolume() const { return _masterVolume; }
    void SetMasterVolume(float volume);

    // Once a frame with the unscaled frame time: sound runs on while the game is paused.
    void Update(float unscaledDeltaTime);

    // Sources announce themselves while enabled.
    void Register(AudioSource* source);
    void Unregister(AudioSource* source);

private:
    std::unique_ptr<AudioDevice> _device;
    std::vector<Ref<AudioSource>> _sources;
    float _masterVolume = 1.0f;
    bool _saidSilent = false;
};

}  // namespace Engine
