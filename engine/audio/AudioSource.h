// A sound player on a node: one clip that plays, loops, pauses and stops, plus one-shots
// that sound over it and over each other. Its fields reach the voices every frame, so a
// volume or pitch set now is heard from this frame's mix on.
#pragma once

#include "engine/core/Component.h"

#include <memory>
#include <vector>

namespace Engine {

class AudioClip;
class AudioVoice;
struct VoiceParams;

class AudioSource : public Behaviour {
public:
    AudioSource();
    ~AudioSource() override;

    std::shared_ptr<AudioClip> Clip;
    // 0 to 1; scaled by the master volume.
    float Volume = 1.0f;
    // Playback speed; 2 plays an octave up in half the time. Kept above 0.
    float Pitch = 1.0f;
    bool Loop = false;
    bool Mute = false;
    // Starts Clip whenever the source becomes active.
    bool PlayOnAwake = true;
    // Heard from the node's place, fading between MinDistance and MaxDistance; otherwise
    // heard straight, as music and interface sounds are.
    bool Spatial = false;
    float MinDistance = 1.0f;
    float MaxDistance = 500.0f;

    // Plays Clip from the start (or from the time set while stopped).
    void Play();
    // Stops the clip and every one-shot.
    void Stop();
    void Pause();
    void UnPause();
    // Plays a clip once over whatever this source plays, at Volume x volumeScale; it does
    // not loop, and Stop ends it.
    void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);
    // The clip or a one-shot is sounding (paused ones are not).
    bool IsPlaying() const;
    // Seconds into Clip.
    float Time() const;
    // Moves the playing clip; while stopped, where the next Play starts.
    void SetTime(float seconds);

    // The audio system's frame: fields to voices, finished one-shots dropped.
    void SyncVoices(float deltaTime);
    // Stops and drops every voice (the device is about to change or go).
    void ReleaseVoices();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    VoiceParams Params(float volumeScale) const;
    bool CanPlay(const char* what) const;

    struct OneShot {
        std::unique_ptr<AudioVoice> voice;
        float volumeScale;
    };
    // Made on first play by the current device; gone before the device goes.
    std::unique_ptr<AudioVoice> _voice;
    std::vector<OneShot> _oneShots;
    float _startTime = 0.0f;
};

}  // namespace Engine
