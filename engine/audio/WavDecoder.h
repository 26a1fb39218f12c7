// Our WAV reader: RIFF/WAVE with PCM of 8, 16, 24 or 32 bits or IEEE float of 32 or 64
// bits (plain or extensible format chunk), one or two channels. Every chunk is checked
// against the file's length; a damaged file is refused with its path and the offset.
#pragma once

#include "engine/audio/AudioClip.h"

namespace Engine {

class WavDecoder : public AudioDecoder {
public:
    // Throws ResourceError naming the path and what is wrong where.
    WavDecoder(std::shared_ptr<const std::vector<std::uint8_t>> bytes, const std::string& path);

    std::size_t Read(std::int16_t* out, std::size_t frames) override;
    void Seek(std::uint64_t frame) override;

private:
    enum class Encoding { Pcm, Float };
    std::shared_ptr<const std::vector<std::uint8_t>> _bytes;
    std::size_t _dataOffset = 0;
    Encoding _encoding = Encoding::Pcm;
    int _bytesPerSample = 2;
    std::uint64_t _position = 0;
};

}  // namespace Engine
