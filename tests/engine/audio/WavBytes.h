// Test clips made in memory: WAV files of any layout (and deliberately broken ones), and
// tones as 16-bit samples. Shared by the audio tests of the engine, backend and framework.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace TestAudio {

inline void Put16(std::vector<std::uint8_t>& b, std::uint32_t v) {
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
}
inline void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
inline void PutTag(std::vector<std::uint8_t>& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }

struct WavLayout {
    std::uint16_t format = 1;  // 1 PCM, 3 float, 0xFFFE extensible
    std::uint16_t subFormat = 1;
    std::uint16_t channels = 1;
    std::uint32_t frequency = 8000;
    std::uint16_t bits = 16;
};

// A WAV file with samples given as values in -1..1, encoded in the layout.
inline std::vector<std::uint8_t> MakeWav(const WavLayout& l, const std::vector<double>& samples) {
    std::vector<std::uint8_t> data;
    for (double s : samples) {
        const bool isFloat = (l.format == 0xFFFE ? l.subFormat : l.format) == 3;
        if (isFloat && l.bits == 32) {
            float f = static_cast<float>(s);
            std::uint32_t u;
            std::memcpy(&u, &f, 4);
            Put32(data, u);
        } else if (isFloat) {
            std::uint64_t u;
            std::memcpy(&u, &s, 8);
            Put32(data, std::uint32_t(u));
            Put32(data, std::uint32_t(u >> 32));
        } else if (l.bits == 8) {
            data.push_back(std::uint8_t(std::lround(s * 127.0) + 128));
        } else {
            const int shift = 32 - l.bits;
            const auto v = static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(s * 2147483647.0)));
            for (int i = shift / 8; i < 4; ++i) data.push_back(std::uint8_t(v >> (8 * i)));
        }
    }
    std::vector<std::uint8_t> fmt;
    Put16(fmt, l.format);
    Put16(fmt, l.channels);
    Put32(fmt, l.frequency);
    Put32(fmt, l.frequency * l.channels * (l.bits / 8));
    Put16(fmt, l.channels * (l.bits / 8));
    Put16(fmt, l.bits);
    if (l.format == 0xFFFE) {
        Put16(fmt, 22);
        Put16(fmt, l.bits);
        Put32(fmt, l.channels == 2 ? 3 : 4);
        Put16(fmt, l.subFormat);
        static const std::uint8_t guidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                                  0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        fmt.insert(fmt.end(), guidTail, guidTail + 14);
    }
    std::vector<std::uint8_t> b;
    PutTag(b, "RIFF");
    Put32(b, 0);
    PutTag(b, "WAVE");
    PutTag(b, "LIST");  // a chunk readers must skip
    Put32(b, 3);
    b.insert(b.end(), {'a', 'b', 'c', 0});  // odd size plus its pad byte
    PutTag(b, "fmt ");
    Put32(b, static_cast<std::uint32_t>(fmt.size()));
    b.insert(b.end(), fmt.begin(), fmt.end());
    PutTag(b, "data");
    Put32(b, static_cast<std::uint32_t>(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    const auto riff = static_cast<std::uint32_t>(b.size() - 8);
    std::memcpy(b.data() + 4, &riff, 4);
    return b;
}

// A tone of constant amplitude (0..1) as mono 16-bit samples.
inline std::vector<std::int16_t> Tone(double seconds, int frequency, double hz = 440.0, double amplitude = 0.5) {
    std::vector<std::int16_t> s(static_cast<std::size_t>(seconds * frequency));
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<std::int16_t>(std::lround(amplitude * 32767.0 * std::sin(2 * M_PI * hz * double(i) / frequency)));
    return s;
}

inline std::vector<double> ToDoubles(const std::vector<std::int16_t>& s) {
    std::vector<double> d;
    for (auto v : s) d.push_back(v / 32768.0);
    return d;
}

}  // namespace TestAudio
