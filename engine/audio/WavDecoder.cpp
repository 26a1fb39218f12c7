// WAV parsing and sample conversion to 16 bits. Chunks are walked by their declared
// sizes, each checked against what is left of the file, so no size can read past it.
#include "engine/audio/WavDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Engine {

namespace {

std::uint32_t U32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

std::int16_t FromFloat(double v) {
    if (!(v == v)) return 0;  // NaN
    return static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0));
}

constexpr std::uint16_t kPcm = 1;
constexpr std::uint16_t kFloat = 3;
constexpr std::uint16_t kExtensible = 0xFFFE;

}  // namespace

WavDecoder::WavDecoder(std::shared_ptr<const std::vector<std::uint8_t>> bytes, const std::string& path)
    : _bytes(std::move(bytes)) {
    const std::vector<std::uint8_t>& b = *_bytes;
    auto fail = [&](std::size_t offset, const std::string& what) {
        throw ResourceError("WAV '" + path + "' at byte " + std::to_string(offset) + ": " + what);
    };
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        fail(0, "not a RIFF/WAVE file");

    bool haveFormat = false;
    std::uint16_t format = 0, channels = 0, bits = 0, blockAlign = 0;
    std::uint32_t frequency = 0;
    std::size_t offset = 12;
    while (offset + 8 <= b.size()) {
        const std::uint8_t* chunk = b.data() + offset;
        const std::uint32_t size = U32(chunk + 4);
        const std::size_t body = offset + 8;
        const bool isData = std::memcmp(chunk, "data", 4) == 0;
        if (size > b.size() - body)
            fail(offset, "chunk '" + std::string(reinterpret_cast<const char*>(chunk), 4) + "' declares " +
                             std::to_string(size) + " bytes but only " + std::to_string(b.size() - body) + " follow");
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16) fail(offset, "format chunk of " + std::to_string(size) + " bytes (at least 16 expected)");
            format = U16(b.data() + body);
            channels = U16(b.data() + body + 2);
            frequency = U32(b.data() + body + 4);
            blockAlign = U16(b.data() + body + 12);
            bits = U16(b.data() + body + 14);
            if (format == kExtensible) {
                if (size < 40) fail(offset, "extensible format chunk of " + std::to_string(size) + " bytes (40 expected)");
                format = U16(b.data() + body + 24);  // the sub-format GUID begins with the plain code
            }
            haveFormat = true;
        } else if (isData) {
            if (!haveFormat) fail(offset, "data chunk before the format chunk");
            if (format != kPcm && format != kFloat)
                fail(offset, "sample format " + std::to_string(format) + " (only PCM and IEEE float are read)");
            if (format == kPcm && bits != 8 && bits != 16 && bits != 24 && bits != 32)
                fail(offset, std::to_string(bits) + "-bit PCM (8, 16, 24 or 32 bits are read)");
            if (format == kFloat && bits != 32 && bits != 64)
                fail(offset, std::to_string(bits) + "-bit float (32 or 64 bits are read)");
            if (channels < 1 || channels > 2)
                fail(offset, std::to_string(channels) + " channels (mono or stereo are read)");
            if (frequency < 1000 || frequency > 384000)
                fail(offset, "sample rate " + std::to_string(frequency) + " Hz");
            _bytesPerSample = bits / 8;
            if (blockAlign != channels * _bytesPerSample)
                fail(offset, "block size " + std::to_string(blockAlign) + " does not match " + std::to_string(channels) +
                                 " channels of " + std::to_string(bits) + " bits");
            _encoding = format == kFloat ? Encoding::Float : Encoding::Pcm;
            _channels = channels;
            _frequency = static_cast<int>(frequency);
            _dataOffset = body;
            _frames = size / blockAlign;
            return;
        }
        // Chunks are padded to an even length.
        offset = body + size + (size & 1u);
    }
    fail(offset, haveFormat ? "no data chunk" : "no format chunk");
}

std::size_t WavDecoder::Read(std::int16_t* out, std::size_t frames) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(frames, _frames - _position));
    const std::size_t count = n * static_cast<std::size_t>(_channels);
    const std::uint8_t* p =
        _bytes->data() + _dataOffset + _position * static_cast<std::size_t>(_channels * _bytesPerSample);
    for (std::size_t i = 0; i < count; ++i, p += _bytesPerSample) {
        std::int16_t s = 0;
        if (_encoding == Encoding::Float) {
            if (_bytesPerSample == 4) {
                float f;
                const std::uint32_t u = U32(p);
                std::memcpy(&f, &u, 4);
                s = FromFloat(f);
            } else {
                double d;
                const std::uint64_t u = U32(p) | std::uint64_t(U32(p + 4)) << 32;
                std::memcpy(&d, &u, 8);
                s = FromFloat(d);
            }
        } else {
            switch (_bytesPerSample) {
                case 1: s = static_cast<std::int16_t>((int(p[0]) - 128) * 256); break;
                case 2: s = static_cast<std::int16_t>(U16(p)); break;
                case 3: s = static_cast<std::int16_t>(U16(p + 1)); break;  // the top 16 of 24 bits
                default: s = static_cast<std::int16_t>(U16(p + 2)); break;
            }
        }
        out[i] = s;
    }
    _position += n;
    return n;
}

void WavDecoder::Seek(std::uint64_t frame) { _position = std::min(frame, _frames); }

}  // namespace Engine
