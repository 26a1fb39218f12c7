// Clip decoding: choose the decoder by the file's first bytes, then decode short clips
// whole and keep long ones encoded for streaming. Registers the clip loader.
#include "engine/audio/AudioClip.h"

#include "engine/audio/WavDecoder.h"
#include "engine/reflect/Reflect.h"
#include "engine/resources/Resources.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace Engine {

namespace {

struct Format {
    std::string magic;
    std::string name;
    AudioDecoderFactory factory;
};

std::mutex g_formatMutex;
std::vector<Format>& Formats() {
    static std::vector<Format> formats;
    return formats;
}

// Plays a decoded clip's samples through the decoder interface, so that players read
// every clip one way.
class SampleDecoder : public AudioDecoder {
public:
    SampleDecoder(const std::vector<std::int16_t>& samples, int channels, int frequency) : _samples(samples) {
        _channels = channels;
        _frequency = frequency;
        _frames = samples.size() / static_cast<std::size_t>(channels);
    }
    std::size_t Read(std::int16_t* out, std::size_t frames) override {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(frames, _frames - _position));
        const std::size_t c = static_cast<std::size_t>(_channels);
        std::memcpy(out, _samples.data() + _position * c, n * c * sizeof(std::int16_t));
        _position += n;
        return n;
    }
    void Seek(std::uint64_t frame) override { _position = std::min(frame, _frames); }

private:
    // The clip owns the samples and outlives its players' decoders (they hold the clip).
    const std::vector<std::int16_t>& _samples;
    std::uint64_t _position = 0;
};

}  // namespace

void AudioClip::RegisterDecoder(std::string_view magic, std::string formatName, AudioDecoderFactory factory) {
    std::lock_guard lock(g_formatMutex);
    auto& formats = Formats();
    std::erase_if(formats, [&](const Format& f) { return f.magic == magic; });
    formats.push_back({std::string(magic), std::move(formatName), std::move(factory)});
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::vector<std::int16_t> interleaved, int channels, int frequency) {
    auto clip = std::make_shared<AudioClip>();
    clip->_channels = channels;
    clip->_frequency = frequency;
    clip->_frames = channels > 0 ? interleaved.size() / static_cast<std::size_t>(channels) : 0;
    clip->_samples = std::move(interleaved);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Decode(std::vector<std::uint8_t> bytes, const std::string& path) {
    AudioDecoderFactory factory;
    std::string known;
    {
        std::lock_guard lock(g_formatMutex);
        for (const Format& f : Formats()) {
            if (bytes.size() >= 4 && std::memcmp(bytes.data(), f.magic.data(), 4) == 0) factory = f.factory;
            known += known.empty() ? f.name : " or " + f.name;
        }
    }
    if (!factory)
        throw ResourceError("Audio clip '" + path + "': not a sound file this build reads (expected " +
                            (known.empty() ? std::string("a registered format") : known) + ")");

    auto shared = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
    std::unique_ptr<AudioDecoder> decoder = factory(shared, path);
    if (decoder->Channels() < 1 || decoder->Channels() > 2)
        throw ResourceError("Audio clip '" + path + "': " + std::to_string(decoder->Channels()) +
                            " channels; only mono and stereo are played");
    if (decoder->Frames() == 0) throw ResourceError("Audio clip '" + path + "': the file holds no samples");
    if (decoder->Frequency() < MinFrequency || decoder->Frequency() > MaxFrequency)
        throw ResourceError("Audio clip '" + path + "': a sample rate of " + std::to_string(decoder->Frequency()) +
                            " Hz is out of range (" + std::to_string(MinFrequency) + " to " + std::to_string(MaxFrequency) +
                            " Hz are played)");
    if (static_cast<double>(decoder->Frames()) > MaxLengthSeconds * decoder->Frequency())
        throw ResourceError("Audio clip '" + path + "': " + std::to_string(decoder->Frames()) + " frames at " +
                            std::to_string(decoder->Frequency()) + " Hz is longer than the " +
                            std::to_string(static_cast<int>(MaxLengthSeconds)) + " seconds a clip may last");

    auto clip = std::make_shared<AudioClip>();
    clip->_channels = decoder->Channels();
    clip->_frequency = decoder->Frequency();
    clip->_frames = decoder->Frames();
    if (clip->Length() > StreamThresholdSeconds) {
        clip->_encoded = std::move(shared);
        clip->_factory = std::move(factory);
        return clip;
    }
    const std::size_t channels = static_cast<std::size_t>(clip->_channels);
    clip->_samples.resize(static_cast<std::size_t>(clip->_frames) * channels);
    std::size_t done = 0;
    while (done < clip->_frames) {
        const std::size_t n = decoder->Read(clip->_samples.data() + done * channels, clip->_frames - done);
        if (n == 0) break;
        done += n;
    }
    // A stream that ends early (some encoders overstate the length) keeps what it gave.
    clip->_frames = done;
    clip->_samples.resize(done * channels);
    if (done == 0) throw ResourceError("Audio clip '" + path + "': the file holds no samples");
    return clip;
}

std::unique_ptr<AudioDecoder> AudioClip::OpenStream() const {
    if (_factory) return _factory(_encoded, Path());
    return std::make_unique<SampleDecoder>(_samples, _channels, _frequency);
}

namespace {
const bool s_clipLoader = [] {
    AudioClip::RegisterDecoder("RIFF", "WAV", [](std::shared_ptr<const std::vector<std::uint8_t>> bytes,
                                                  const std::string& path) -> std::unique_ptr<AudioDecoder> {
        return std::make_unique<WavDecoder>(std::move(bytes), path);
    });
    Resources::RegisterLoader<AudioClip>(AssetLoader{
        {".wav", ".ogg"},
        [](std::vector<std::uint8_t> bytes, const std::string& path) -> std::shared_ptr<Asset> {
            return AudioClip::Decode(std::move(bytes), path);
        },
        true});
    return true;
}();
}  // namespace

TAMARISK_REFLECT_CLASS(AudioClip, "Engine.AudioClip") { type.Base<Asset>(); }

}  // namespace Engine
