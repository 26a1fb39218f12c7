// The seam to a sound backend: a device mixes voices, each voice plays one clip at a
// time. The engine talks only to these; a backend (OpenAL) implements them, and the
// silent device keeps every observable state (playing, time) without making a sound.
#pragma once

#include "engine/math/Math.h"

#include <memory>
#include <string>

namespace Engine {

class AudioClip;

// What a voice is told every frame by its player.
struct VoiceParams {
    float gain = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    // Heard from a place in the world (falls off with distance) rather than straight.
    bool spatial = false;
    Vector3 position{0, 0, 0};
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    bool operator==(const VoiceParams&) const = default;
};

class AudioVoice {
public:
    virtual ~AudioVoice() = default;
    // Starts the clip from a point in seconds; replaces whatever the voice played.
    virtual void Play(std::shared_ptr<const AudioClip> clip, double offsetSeconds) = 0;
    virtual void Stop() = 0;
    virtual void SetPaused(bool paused) = 0;
    virtual void Apply(const VoiceParams& params) = 0;
    // Moves the play position of the current clip.
    virtual void Seek(double seconds) = 0;
    // Sounding now: false when stopped, paused or at the end of a clip that does not loop.
    virtual bool IsPlaying() const = 0;
    virtual bool IsPaused() const = 0;
    // Seconds into the current clip.
    virtual double Time() const = 0;
    // Once a frame, before the device mixes: streams refill, clocks advance.
    virtual void Update(float deltaTime) = 0;
};

struct ListenerState {
    Vector3 position{0, 0, 0};
    Vector3 forward{0, 0, 1};
    Vector3 up{0, 1, 0};
    // The master volume.
    float gain = 1.0f;
};

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // A device's voices must be destroyed before the device.
    virtual std::unique_ptr<AudioVoice> CreateVoice() = 0;
    virtual void SetListener(const ListenerState& listener) = 0;
    // Once a frame after the voices: a device that mixes into memory mixes the frame here.
    virtual void Update(float deltaTime) = 0;
    virtual std::string Name() const = 0;
    // False for the silent device.
    virtual bool IsAudible() const { return true; }
};

// No output: voices keep time with the frames as a real one would, and end with their clip.
class SilentAudioDevice : public AudioDevice {
public:
    std::unique_ptr<AudioVoice> CreateVoice() override;
    void SetListener(const ListenerState&) override {}
    void Update(float) override {}
    std::string Name() const override { return "silent"; }
    bool IsAudible() const override { return false; }
};

}  // namespace Engine
