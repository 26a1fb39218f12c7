// The silent device's voices: a clock per voice, advanced by the frame time times the pitch.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

class SilentVoice : public AudioVoice {
public:
    void Play(std::shared_ptr<const AudioClip> clip, double offsetSeconds) override {
        _clip = std::move(clip);
        _paused = false;
        _playing = _clip != nullptr;
        Seek(offsetSeconds);
    }
    void Stop() override {
        _playing = false;
        _paused = false;
        _time = 0;
    }
    void SetPaused(bool paused) override { _paused = paused && _playing; }
    void Apply(const VoiceParams& params) override { _params = params; }
    void Seek(double seconds) override {
        const double length = _clip ? _clip->Length() : 0.0;
        _time = std::clamp(seconds, 0.0, length);
    }
    bool IsPlaying() const override { return _playing && !_paused; }
    bool IsPaused() const override { return _paused; }
    double Time() const override { return _time; }
    void Update(float deltaTime) override {
        if (!IsPlaying()) return;
        const double length = _clip->Length();
        _time += static_cast<double>(deltaTime) * std::max(_params.pitch, 0.0f);
        if (_time < length) return;
        if (_params.loop && length > 0) {
            _time = std::fmod(_time, length);
        } else {
            _playing = false;
            _time = 0;
        }
    }

private:
    std::shared_ptr<const AudioClip> _clip;
    VoiceParams _params;
    double _time = 0;
    bool _playing = false;
    bool _paused = false;
};

}  // namespace

std::unique_ptr<AudioVoice> SilentAudioDevice::CreateVoice() { return std::make_unique<SilentVoice>(); }

}  // namespace Engine
