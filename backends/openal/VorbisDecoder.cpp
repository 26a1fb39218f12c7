// Ogg Vorbis clips through stb_vorbis, over the file's bytes in memory, registered with
// the engine's clip decoders for files that begin with "OggS".
#include "engine/audio/AudioClip.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace Backends {

using Engine::AudioClip;
using Engine::AudioDecoder;
using Engine::ResourceError;

namespace {

class VorbisDecoder : public AudioDecoder {
public:
    VorbisDecoder(std::shared_ptr<const std::vector<std::uint8_t>> bytes, const std::string& path)
        : _bytes(std::move(bytes)) {
        int error = 0;
        if (_bytes->size() > static_cast<std::size_t>(INT32_MAX))
            throw ResourceError("Ogg Vorbis '" + path + "': the file is larger than 2 GB");
        _vorbis = stb_vorbis_open_memory(_bytes->data(), static_cast<int>(_bytes->size()), &error, nullptr);
        if (!_vorbis)
            throw ResourceError("Ogg Vorbis '" + path + "': not a readable Vorbis stream (decoder error " +
                                std::to_string(error) + ")");
        const stb_vorbis_info info = stb_vorbis_get_info(_vorbis);
        _channels = info.channels;
        _frequency = static_cast<int>(info.sample_rate);
        _frames = stb_vorbis_stream_length_in_samples(_vorbis);
    }
    ~VorbisDecoder() override { stb_vorbis_close(_vorbis); }

    std::size_t Read(std::int16_t* out, std::size_t frames) override {
        std::size_t done = 0;
        while (done < frames) {
            const int want = static_cast<int>(std::min<std::size_t>(frames - done, 1 << 16));
            const int n = stb_vorbis_get_samples_short_interleaved(_vorbis, _channels, out + done * _channels,
                                                                   want * _channels);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        return done;
    }
    void Seek(std::uint64_t frame) override {
        if (frame == 0)
            stb_vorbis_seek_start(_vorbis);
        else
            stb_vorbis_seek(_vorbis, static_cast<unsigned>(std::min(frame, _frames)));
    }

private:
    // stb_vorbis reads from these bytes for as long as it is open.
    std::shared_ptr<const std::vector<std::uint8_t>> _bytes;
    stb_vorbis* _vorbis = nullptr;
};

const bool s_vorbis = [] {
    AudioClip::RegisterDecoder("OggS", "Ogg Vorbis",
                               [](std::shared_ptr<const std::vector<std::uint8_t>> bytes,
                                  const std::string& path) -> std::unique_ptr<AudioDecoder> {
                                   return std::make_unique<VorbisDecoder>(std::move(bytes), path);
                               });
    return true;
}();

}  // namespace

}  // namespace Backends
