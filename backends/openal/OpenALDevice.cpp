// OpenAL Soft glue: one AL context per device, one AL source per voice, one AL buffer
// per decoded clip (shared by every voice that plays it), and for streamed clips a ring
// of small buffers refilled each frame from the clip's decoder.
//
// One device at a time: voices call AL on the current context, which the device makes
// current when it opens and when it mixes.
#include "backends/openal/OpenALDevice.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <unordered_map>
#include <vector>

namespace Backends {

using Engine::AudioClip;
using Engine::AudioDecoder;
using Engine::AudioSystem;
using Engine::Vector3;
using Engine::VoiceParams;

namespace {

// Streamed clips: four buffers of 8192 frames, about 0.7 s ahead at 44.1 kHz, so a frame
// of 0.25 s (the longest the engine takes) never runs a stream dry.
constexpr int kStreamBuffers = 4;
constexpr std::size_t kStreamChunkFrames = 8192;

// The engine looks along +Z with +X right; OpenAL along -Z. Mirroring Z keeps left left.
void ToAL(const Vector3& v, ALfloat out[3]) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = -v.z;
}

ALenum FormatOf(int channels) { return channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16; }

// ALSA's error callback, declared here so that nothing links or includes libasound: OpenAL
// Soft brings the library in itself, and dlopen hands out that same loaded copy.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt, ...);
using AlsaSetErrorHandler = int (*)(AlsaErrorHandler handler);

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

std::mutex g_startMutex;
bool g_started = false;
bool g_loopbackOnly = false;

// OpenAL Soft reads its settings from the environment once, when the process first opens
// a device. This holds them there for that one open and then puts the environment back, so
// that programs started later by this process do not inherit them.
//
// On a machine without sound ALSA's and OpenAL's own error lines would fill the terminal
// on every start; the caller's one log line says that the game runs without sound
// instead. ALSOFT_LOGLEVEL set by whoever runs the program means they want those lines.
class FirstOpen {
public:
    FirstOpen() : _lock(g_startMutex) {
        if (g_started) return;
        g_started = true;
        if (g_loopbackOnly) Set("ALSOFT_DRIVERS", "null");
        if (std::getenv("ALSOFT_LOGLEVEL")) return;
        Set("ALSOFT_LOGLEVEL", "0");
        // Kept loaded for the whole run, so the handler outlives OpenAL's own dlclose.
        if (void* alsa = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL)) {
            if (auto set = reinterpret_cast<AlsaSetErrorHandler>(::dlsym(alsa, "snd_lib_error_set_handler")))
                set(IgnoreAlsaError);
        }
    }
    ~FirstOpen() {
        for (const auto& [name, value] : _saved) {
            if (value) ::setenv(name.c_str(), value->c_str(), 1);
            else ::unsetenv(name.c_str());
        }
    }
    FirstOpen(const FirstOpen&) = delete;
    FirstOpen& operator=(const FirstOpen&) = delete;

private:
    void Set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        _saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        ::setenv(name, value, 1);
    }

    std::lock_guard<std::mutex> _lock;
    std::vector<std::pair<std::string, std::optional<std::string>>> _saved;
};

}  // namespace

struct OpenALDevice::Impl {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool loopback = false;
    int frequency = 0;
    LPALCRENDERSAMPLESSOFT render = nullptr;
    double pendingFrames = 0;
    bool capture = false;
    std::vector<float> captured;
    std::vector<float> scratch;

    struct CachedBuffer {
        std::weak_ptr<const AudioClip> clip;
        ALuint buffer = 0;
    };
    std::unordered_map<const AudioClip*, CachedBuffer> buffers;

    ~Impl() {
        if (context) {
            alcMakeContextCurrent(context);
            for (auto& [clip, entry] : buffers) alDeleteBuffers(1, &entry.buffer);
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device) alcCloseDevice(device);
    }

    ALuint BufferFor(const std::shared_ptr<const AudioClip>& clip) {
        auto it = buffers.find(clip.get());
        if (it != buffers.end()) {
            if (it->second.clip.lock() == clip) return it->second.buffer;
            // Another clip now lives at that address; the old one is gone.
            alDeleteBuffers(1, &it->second.buffer);
            buffers.erase(it);
        }
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        const auto& data = clip->Data();
        alBufferData(buffer, FormatOf(clip->Channels()), data.data(),
                     static_cast<ALsizei>(data.size() * sizeof(std::int16_t)), clip->Frequency());
        buffers[clip.get()] = {clip, buffer};
        return buffer;
    }

    void DropUnusedBuffers() {
        for (auto it = buffers.begin(); it != buffers.end();) {
            if (it->second.clip.expired()) {
                alDeleteBuffers(1, &it->second.buffer);
                it = buffers.erase(it);
            } else {
                ++it;
            }
        }
    }
};

namespace {

class OpenALVoice : public AudioVoice {
public:
    explicit OpenALVoice(OpenALDevice::Impl& device) : _device(device) {
        alGenSources(1, &_source);
        alGenBuffers(kStreamBuffers, _streamBuffers.data());
    }
    ~OpenALVoice() override {
        Detach();
        alDeleteSources(1, &_source);
        alDeleteBuffers(kStreamBuffers, _streamBuffers.data());
    }

    void Play(std::shared_ptr<const AudioClip> clip, double offsetSeconds) override {
        Detach();
        _clip = std::move(clip);
        if (!_clip) return;
        _paused = false;
        if (_clip->IsStreamed()) {
            _decoder = _clip->OpenStream();
            const auto frame = static_cast<std::uint64_t>(std::max(offsetSeconds, 0.0) * _clip->Frequency());
            _decoder->Seek(frame);
            _consumed = std::min(frame, _clip->Samples());
            _ended = false;
            _active = true;
            for (ALuint buffer : _streamBuffers)
                if (!Fill(buffer)) break;
            alSourcei(_source, AL_LOOPING, AL_FALSE);
        } else {
            alSourcei(_source, AL_BUFFER, static_cast<ALint>(_device.BufferFor(_clip)));
            alSourcei(_source, AL_LOOPING, _params.loop ? AL_TRUE : AL_FALSE);
            alSourcef(_source, AL_SEC_OFFSET, static_cast<ALfloat>(std::clamp(offsetSeconds, 0.0, double(_clip->Length()))));
        }
        alSourcePlay(_source);
    }

    void Stop() override {
        alSourceStop(_source);
        _active = false;
        _paused = false;
    }

    void SetPaused(bool paused) override {
        if (paused == _paused) return;
        if (paused) {
            if (!IsPlaying()) return;
            alSourcePause(_source);
            _paused = true;
        } else {
            _paused = false;
            alSourcePlay(_source);
        }
    }

    void Apply(const VoiceParams& p) override {
        if (p == _params && _applied) return;
        _applied = true;
        _params = p;
        alSourcef(_source, AL_GAIN, p.gain);
        alSourcef(_source, AL_PITCH, p.pitch);
        if (!_decoder) alSourcei(_source, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
        alSourcei(_source, AL_SOURCE_RELATIVE, p.spatial ? AL_FALSE : AL_TRUE);
        ALfloat position[3] = {0, 0, 0};
        if (p.spatial) ToAL(p.position, position);
        alSourcefv(_source, AL_POSITION, position);
        alSourcef(_source, AL_REFERENCE_DISTANCE, p.spatial ? std::max(p.minDistance, 0.001f) : 1.0f);
        alSourcef(_source, AL_MAX_DISTANCE, p.spatial ? p.maxDistance : 1e9f);
        alSourcef(_source, AL_ROLLOFF_FACTOR, p.spatial ? 1.0f : 0.0f);
    }

    void Seek(double seconds) override {
        if (!_clip) return;
        if (_decoder) {
            const bool paused = _paused;
            Play(_clip, seconds);
            if (paused) SetPaused(true);
            return;
        }
        alSourcef(_source, AL_SEC_OFFSET, static_cast<ALfloat>(std::clamp(seconds, 0.0, double(_clip->Length()))));
    }

    bool IsPlaying() const override {
        if (_paused || !_clip) return false;
        if (_decoder) return _active;
        return State() == AL_PLAYING;
    }
    bool IsPaused() const override { return _paused; }

    double Time() const override {
        if (!_clip) return 0.0;
        if (_decoder) {
            ALint offset = 0;
            alGetSourcei(_source, AL_SAMPLE_OFFSET, &offset);
            const std::uint64_t frames = _clip->Samples();
            return static_cast<double>((_consumed + static_cast<std::uint64_t>(offset)) % frames) / _clip->Frequency();
        }
        ALfloat seconds = 0;
        alGetSourcef(_source, AL_SEC_OFFSET, &seconds);
        return seconds;
    }

    void Update(float) override {
        if (!_decoder || !_active) return;
        ALint processed = 0;
        alGetSourcei(_source, AL_BUFFERS_PROCESSED, &processed);
        while (processed-- > 0) {
            ALuint buffer = 0;
            alSourceUnqueueBuffers(_source, 1, &buffer);
            if (!_queued.empty()) {
                _consumed = (_consumed + _queued.front()) % std::max<std::uint64_t>(_clip->Samples(), 1);
                _queued.pop_front();
            }
            Fill(buffer);
        }
        if (_queued.empty()) {
            _active = false;
            return;
        }
        // A frame longer than the queue starves the source; it starts again from what is queued.
        if (!_paused && State() != AL_PLAYING) alSourcePlay(_source);
    }

private:
    ALint State() const {
        ALint state = AL_STOPPED;
        alGetSourcei(_source, AL_SOURCE_STATE, &state);
        return state;
    }

    // Decodes the next chunk into buffer and queues it; false at the end of a clip that
    // does not loop.
    bool Fill(ALuint buffer) {
        if (_ended) return false;
        const std::size_t channels = static_cast<std::size_t>(_clip->Channels());
        _chunk.resize(kStreamChunkFrames * channels);
        std::size_t got = 0;
        bool rewound = false;
        while (got < kStreamChunkFrames) {
            const std::size_t n = _decoder->Read(_chunk.data() + got * channels, kStreamChunkFrames - got);
            got += n;
            if (n > 0) {
                rewound = false;
                continue;
            }
            // A loop goes on from the start; a stream that yields nothing even there ends.
            if (!_params.loop || rewound) break;
            _decoder->Seek(0);
            rewound = true;
        }
        if (got == 0) {
            _ended = true;
            return false;
        }
        alBufferData(buffer, FormatOf(_clip->Channels()), _chunk.data(),
                     static_cast<ALsizei>(got * channels * sizeof(std::int16_t)), _clip->Frequency());
        alSourceQueueBuffers(_source, 1, &buffer);
        _queued.push_back(got);
        return true;
    }

    // Leaves the source stopped with no buffer, so clip buffers can be deleted.
    void Detach() {
        alSourceStop(_source);
        alSourcei(_source, AL_BUFFER, 0);
        _decoder.reset();
        _queued.clear();
        _active = false;
    }

    OpenALDevice::Impl& _device;
    ALuint _source = 0;
    std::shared_ptr<const AudioClip> _clip;
    VoiceParams _params;
    bool _applied = false;
    bool _paused = false;
    // Streaming only.
    std::unique_ptr<AudioDecoder> _decoder;
    std::array<ALuint, kStreamBuffers> _streamBuffers{};
    std::deque<std::size_t> _queued;
    std::vector<std::int16_t> _chunk;
    std::uint64_t _consumed = 0;
    bool _ended = false;
    bool _active = false;
};

std::unique_ptr<OpenALDevice::Impl> MakeContext(std::unique_ptr<OpenALDevice::Impl> impl, const ALCint* attributes,
                                                std::string* reason) {
    impl->context = alcCreateContext(impl->device, attributes);
    if (!impl->context || !alcMakeContextCurrent(impl->context)) {
        if (reason) *reason = "OpenAL could not create a context";
        return nullptr;
    }
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    ALCint frequency = 0;
    alcGetIntegerv(impl->device, ALC_FREQUENCY, 1, &frequency);
    if (frequency > 0) impl->frequency = frequency;
    return impl;
}

}  // namespace

OpenALDevice::OpenALDevice(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}
OpenALDevice::~OpenALDevice() = default;

bool OpenALDevice::UseLoopbackOnly() {
    std::lock_guard lock(g_startMutex);
    if (g_started) return false;
    // The null output is then OpenAL's only one; the loopback device needs none.
    g_loopbackOnly = true;
    return true;
}

std::unique_ptr<OpenALDevice> OpenALDevice::OpenDefault(std::string* reason) {
    auto impl = std::make_unique<Impl>();
    FirstOpen settings;
    impl->device = alcOpenDevice(nullptr);
    if (!impl->device) {
        if (reason) *reason = "OpenAL found no output device";
        return nullptr;
    }
    impl = MakeContext(std::move(impl), nullptr, reason);
    if (!impl) return nullptr;
    return std::unique_ptr<OpenALDevice>(new OpenALDevice(std::move(impl)));
}

std::unique_ptr<OpenALDevice> OpenALDevice::OpenLoopback(int frequency, std::string* reason) {
    // Some OpenAL Soft versions start when first asked about an extension.
    FirstOpen settings;
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        if (reason) *reason = "OpenAL has no loopback device (ALC_SOFT_loopback)";
        return nullptr;
    }
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    auto impl = std::make_unique<Impl>();
    impl->loopback = true;
    impl->frequency = frequency;
    impl->render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    impl->device = open ? open(nullptr) : nullptr;
    if (!impl->device || !impl->render || !supported ||
        !supported(impl->device, frequency, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        if (reason) *reason = "OpenAL's loopback device cannot mix stereo float at " + std::to_string(frequency) + " Hz";
        return nullptr;
    }
    // No HRTF and no limiter: what a test reads is the plain mix.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY, frequency, ALC_HRTF_SOFT, ALC_FALSE, ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE, 0};
    impl = MakeContext(std::move(impl), attributes, reason);
    if (!impl) return nullptr;
    return std::unique_ptr<OpenALDevice>(new OpenALDevice(std::move(impl)));
}

std::unique_ptr<AudioVoice> OpenALDevice::CreateVoice() { return std::make_unique<OpenALVoice>(*_impl); }

void OpenALDevice::SetListener(const ListenerState& listener) {
    ALfloat position[3];
    ToAL(listener.position, position);
    ALfloat orientation[6];
    ToAL(listener.forward, orientation);
    ToAL(listener.up, orientation + 3);
    alListenerfv(AL_POSITION, position);
    alListenerfv(AL_ORIENTATION, orientation);
    alListenerf(AL_GAIN, listener.gain);
}

void OpenALDevice::Update(float deltaTime) {
    alcMakeContextCurrent(_impl->context);
    _impl->DropUnusedBuffers();
    if (!_impl->loopback) return;
    _impl->pendingFrames += static_cast<double>(std::max(deltaTime, 0.0f)) * _impl->frequency;
    const int frames = static_cast<int>(_impl->pendingFrames);
    _impl->pendingFrames -= frames;
    if (frames <= 0) return;
    _impl->scratch.resize(static_cast<std::size_t>(frames) * 2);
    Render(_impl->scratch.data(), frames);
    if (_impl->capture) _impl->captured.insert(_impl->captured.end(), _impl->scratch.begin(), _impl->scratch.end());
}

std::string OpenALDevice::Name() const {
    if (_impl->loopback) return "OpenAL loopback";
    const ALCchar* name = alcGetString(_impl->device, ALC_DEVICE_SPECIFIER);
    return std::string("OpenAL ") + (name ? name : "device");
}

bool OpenALDevice::IsLoopback() const { return _impl->loopback; }
int OpenALDevice::Frequency() const { return _impl->frequency; }

void OpenALDevice::Render(float* out, int frames) {
    if (!_impl->loopback || frames <= 0) return;
    _impl->render(_impl->device, out, frames);
}

void OpenALDevice::SetCapture(bool capture) { _impl->capture = capture; }
const std::vector<float>& OpenALDevice::Captured() const { return _impl->captured; }
void OpenALDevice::ClearCaptured() { _impl->captured.clear(); }

void UseOpenALAudio(AudioSystem& audio) {
    std::string reason;
    auto device = OpenALDevice::OpenDefault(&reason);
    if (device)
        audio.SetDevice(std::move(device));
    else
        audio.SetDevice(nullptr, reason);
}

}  // namespace Backends
