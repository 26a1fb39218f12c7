// Ogg Vorbis clips: the game's music decodes to the length the file states, and damaged
// files are refused with their path or decode to what survives, never past the end.
#include "engine/audio/AudioClip.h"
#include "engine/resources/Resources.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

using Engine::AudioClip;

namespace {

std::vector<std::uint8_t> Lobby() {
    std::ifstream in(TAMARISK_CONTENT "/Resources/Sound/BGM/Lobby.ogg", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(VorbisDecoder, MusicDecodesToItsStatedLength) {
    const auto bytes = Lobby();
    ASSERT_GT(bytes.size(), 1000u);
    auto clip = AudioClip::Decode(bytes, "Sound/BGM/Lobby");
    EXPECT_EQ(clip->Channels(), 1);
    EXPECT_EQ(clip->Frequency(), 48000);
    EXPECT_NEAR(clip->Length(), 19.2, 0.01);
    EXPECT_TRUE(clip->IsStreamed());
    auto stream = clip->OpenStream();
    std::vector<std::int16_t> chunk(4096);
    std::uint64_t total = 0;
    for (std::size_t n; (n = stream->Read(chunk.data(), chunk.size())) > 0;) total += n;
    EXPECT_EQ(total, clip->Samples());
}

struct Damage {
    const char* name;
    void (*apply)(std::vector<std::uint8_t>&);
};

const Damage kDamage[] = {
    {"headerOnly", [](std::vector<std::uint8_t>& b) { b.resize(200); }},
    {"tenthLeft", [](std::vector<std::uint8_t>& b) { b.resize(b.size() / 10); }},
    {"halfLeft", [](std::vector<std::uint8_t>& b) { b.resize(b.size() / 2); }},
    {"bodyScrambled",
     [](std::vector<std::uint8_t>& b) {
         for (std::size_t i = 4000; i < b.size(); i += 7) b[i] ^= 0x5A;
     }},
    {"magicOnly", [](std::vector<std::uint8_t>& b) { b.resize(4); }},
};

class DamagedVorbis : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedVorbis, IsRefusedOrReadsWithinItsLength) {
    auto bytes = Lobby();
    GetParam().apply(bytes);
    std::shared_ptr<AudioClip> clip;
    try {
        clip = AudioClip::Decode(bytes, "Sound/BGM/Damaged");
    } catch (const Engine::ResourceError& e) {
        EXPECT_NE(std::string(e.what()).find("'Sound/BGM/Damaged'"), std::string::npos) << e.what();
        return;
    }
    ASSERT_GT(clip->Samples(), 0u);
    auto stream = clip->OpenStream();
    std::vector<std::int16_t> chunk(4096);
    std::uint64_t total = 0;
    for (std::size_t n; (n = stream->Read(chunk.data(), chunk.size())) > 0;) total += n;
    EXPECT_LE(total, clip->Samples());
}

// Ogg's page checksum: CRC-32 with polynomial 0x04C11DB7, not reflected, over the page
// with its checksum field zeroed.
void Reseal(std::vector<std::uint8_t>& b, std::size_t page) {
    const std::size_t segments = b[page + 26];
    std::size_t length = 27 + segments;
    for (std::size_t i = 0; i < segments; ++i) length += b[page + 27 + i];
    std::memset(&b[page + 22], 0, 4);
    std::uint32_t crc = 0;
    for (std::size_t i = page; i < page + length; ++i) {
        crc ^= std::uint32_t(b[i]) << 24;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    std::memcpy(&b[page + 22], &crc, 4);  // little-endian, as the format stores it
}

// The music with its identification header's sample rate and its last page's granule
// position (the stream's length in frames) rewritten, both pages sealed again.
std::vector<std::uint8_t> Restated(std::uint32_t rate, std::uint64_t lastGranule) {
    auto b = Lobby();
    const std::size_t firstData = 27 + b[26];
    std::memcpy(&b[firstData + 12], &rate, 4);
    Reseal(b, 0);
    std::size_t last = 0;
    for (std::size_t i = 0; i + 4 <= b.size(); ++i)
        if (std::memcmp(&b[i], "OggS", 4) == 0) last = i;
    std::memcpy(&b[last + 6], &lastGranule, 8);
    Reseal(b, last);
    return b;
}

// Files that state a rate or a length no clip has are refused from their headers, before
// a frame is decoded: 2^31-1 Hz over 2^40 frames would otherwise be decoded whole (it
// reads as two seconds of four billion frames, 8 GB of samples).
TEST(VorbisDecoder, StatedRatesAndLengthsPastTheLimitsAreRefused) {
    TestSupport::TempFolder folder{"tamarisk-ogg-budget"};
    Engine::Resources resources(folder.Path(), nullptr);
    struct Row {
        const char* name;
        std::uint32_t rate;
        std::uint64_t granule;
        const char* message;
    };
    const Row rows[] = {
        {"Fast", 0x7FFFFFFF, std::uint64_t(1) << 40,
         "Audio clip 'Fast': a sample rate of 2147483647 Hz is out of range (1000 to 384000 Hz are played)"},
        {"Long", 48000, std::uint64_t(1) << 40,
         "Audio clip 'Long': 4294967294 frames at 48000 Hz is longer than the 3600 seconds a clip may last"},
    };
    for (const Row& row : rows) {
        const auto bytes = Restated(row.rate, row.granule);
        std::ofstream(folder.Path() / (std::string(row.name) + ".ogg"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        try {
            resources.LoadOrThrow<AudioClip>(row.name);
            ADD_FAILURE() << row.name << " was decoded";
        } catch (const Engine::ResourceError& e) {
            EXPECT_EQ(std::string(e.what()), row.message);
        }
    }
    // Sealed again with its own values, the file still plays: the rewriting is sound.
    const auto same = Restated(48000, 921600);
    std::ofstream(folder.Path() / "Same.ogg", std::ios::binary)
        .write(reinterpret_cast<const char*>(same.data()), static_cast<std::streamsize>(same.size()));
    EXPECT_NEAR(resources.LoadOrThrow<AudioClip>("Same")->Length(), 19.2, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedVorbis, ::testing::ValuesIn(kDamage),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
