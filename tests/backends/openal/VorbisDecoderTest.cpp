// Ogg Vorbis clips: the game's music decodes to the length the file states, and damaged
// files are refused with their path or decode to what survives, never past the end.
#include "engine/audio/AudioClip.h"

#include <gtest/gtest.h>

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

INSTANTIATE_TEST_SUITE_P(Files, DamagedVorbis, ::testing::ValuesIn(kDamage),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
