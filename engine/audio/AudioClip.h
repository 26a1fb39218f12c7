// Sound clips: 16-bit PCM decoded once at load, or, for long clips such as music, kept
// encoded and decoded in chunks while they play. Formats come as decoders keyed by the
// first four bytes of a file; WAV is ours, others register from the backends.
#pragma once

#include "engine/resources/Asset.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// Reads one encoded clip as interleaved 16-bit frames. Not thread-safe: one per player.
class AudioDecoder {
public:
    virtual ~AudioDecoder() = default;
    int Channels() const { return _channels; }
    int Frequency() const { return _frequency; }
    std::uint64_t Frames() const { return _frames; }
    // Fills out with up to frames frames; returns how many were read, 0 at the end.
    virtual std::size_t Read(std::int16_t* out, std::size_t frames) = 0;
    // Moves to a frame (clamped to the end).
    virtual void Seek(std::uint64_t frame) = 0;

protected:
    int _channels = 0;
    int _frequency = 0;
    std::uint64_t _frames = 0;
};

// Opens a decoder over a file's bytes (kept alive by the decoder); throws ResourceError
// naming the path when the bytes are not a valid file of its format.
using AudioDecoderFactory = std::function<std::unique_ptr<AudioDecoder>(
    std::shared_ptr<const std::vector<std::uint8_t>> bytes, const std::string& path)>;

class AudioClip : public Asset {
public:
    // Clips longer than this many seconds are streamed instead of decoded whole.
    static constexpr float StreamThresholdSeconds = 10.0f;
    // Sample rates a file may declare: what audio hardware plays. With the threshold above
    // this bounds a decoded clip to a few megabytes, whatever its header says.
    static constexpr int MinFrequency = 1000;
    static constexpr int MaxFrequency = 384000;
    // The longest clip, streamed or not: far past any music we ship, well short of the
    // billions of frames a damaged length field reads as.
    static constexpr double MaxLengthSeconds = 3600.0;

    // A decoded clip made in code (interleaved samples, one or two channels).
    static std::shared_ptr<AudioClip> FromSamples(std::vector<std::int16_t> interleaved, int channels, int frequency);
    // Decodes a file's bytes with the decoder its first four bytes select; ResourceError
    // naming the path when no decoder knows them, the file is damaged, or its rate or
    // length is outside the limits above (checked before anything is decoded).
    static std::shared_ptr<AudioClip> Decode(std::vector<std::uint8_t> bytes, const std::string& path);

    // Registers the decoder of files that begin with magic (four bytes: "RIFF", "OggS").
    static void RegisterDecoder(std::string_view magic, std::string formatName, AudioDecoderFactory factory);

    int Channels() const { return _channels; }
    int Frequency() const { return _frequency; }
    // Length in frames (samples per channel).
    std::uint64_t Samples() const { return _frames; }
    // Length in seconds.
    float Length() const { return _frequency > 0 ? static_cast<float>(static_cast<double>(_frames) / _frequency) : 0.0f; }
    bool IsStreamed() const { return _factory != nullptr; }
    // The interleaved samples of a decoded clip; empty for a streamed one.
    const std::vector<std::int16_t>& Data() const { return _samples; }
    // A decoder at frame 0 over the clip: of the encoded bytes when streamed, of the
    // samples otherwise.
    std::unique_ptr<AudioDecoder> OpenStream() const;

private:
    int _channels = 0;
    int _frequency = 0;
    std::uint64_t _frames = 0;
    std::vector<std::int16_t> _samples;
    // Streamed clips only: the file and how to read it.
    std::shared_ptr<const std::vector<std::uint8_t>> _encoded;
    AudioDecoderFactory _factory;
};

}  // namespace Engine
