// The OpenAL Soft backend of the engine's audio: the system's output device, or a
// loopback device that mixes into memory when asked (deterministic, for tests and
// tools). No OpenAL type appears here.
#pragma once

#include "engine/audio/AudioDevice.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {
class AudioSystem;
}

namespace Backends {

using Engine::AudioDevice;
using Engine::AudioVoice;
using Engine::ListenerState;

class OpenALDevice : public AudioDevice {
public:
    // The default output (ALSOFT_DRIVERS picks the driver); nullptr, with the reason
    // written to *reason, when none opens. The audio libraries' own messages about a
    // missing card or server stay off the terminal (the caller's one line says what
    // follows) unless ALSOFT_LOGLEVEL is set.
    static std::unique_ptr<OpenALDevice> OpenDefault(std::string* reason = nullptr);
    // For a process that only mixes into memory (tests, benchmarks): OpenAL starts none
    // of the system's outputs, so no sound server's client library is loaded and none of
    // its threads run. Only before the process's first OpenAL call (false after it, and
    // nothing changes); the default output of such a process is silent.
    static bool UseLoopbackOnly();
    // Stereo float at frequency, mixed only by Update and Render.
    static std::unique_ptr<OpenALDevice> OpenLoopback(int frequency = 48000, std::string* reason = nullptr);
    ~OpenALDevice() override;

    std::unique_ptr<AudioVoice> CreateVoice() override;
    void SetListener(const ListenerState& listener) override;
    // Loopback: mixes the frame's share of samples (kept when capturing). Either kind:
    // drops the buffers of clips nothing plays any more.
    void Update(float deltaTime) override;
    std::string Name() const override;

    bool IsLoopback() const;
    int Frequency() const;
    // Loopback only: mixes frames stereo frames into out (2 x frames floats) now.
    void Render(float* out, int frames);
    // Loopback only: what Update mixes is appended to Captured() while capturing.
    void SetCapture(bool capture);
    const std::vector<float>& Captured() const;
    void ClearCaptured();

    struct Impl;

private:
    explicit OpenALDevice(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> _impl;
};

// Gives the engine's audio the default OpenAL device, or leaves it silent with one log
// line saying why.
void UseOpenALAudio(Engine::AudioSystem& audio);

}  // namespace Backends
