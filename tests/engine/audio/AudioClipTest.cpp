// Clip decoding: every WAV layout we read gives the same 16-bit samples, damaged files are
// refused with their path and what is wrong, and long clips are kept for streaming.
#include "engine/audio/AudioClip.h"

#include "engine/Engine.h"
#include "engine/base/Log.h"
#include "engine/resources/Resources.h"
#include "tests/engine/audio/WavBytes.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace TestAudio;
using Engine::AudioClip;

namespace {

// Feeds WAV bytes built in memory to AudioClip::Decode and compares the result with the values
// that went in, or the exception text with an expected fragment. Two tables of cases drive the
// parameterised tests, so a new layout or kind of damage needs only a new row. Two plain tests
// follow: one reads a clip on each side of the streaming threshold through a stream, the other
// loads files from a temporary folder through an engine's resources. Decode reports damage by
// throwing, while Load returns null and logs a warning.
const std::vector<double> kRamp = {0.0, 0.5, -0.5, 0.25, -1.0, 0.999};

struct LayoutCase {
    // Becomes the suffix of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    WavLayout layout;
    int tolerance;  // in 16-bit steps: an 8-bit file is coarse
};

class WavLayouts : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(WavLayouts, DecodeToTheSameSamples) {
    const LayoutCase& c = GetParam();
    std::vector<double> samples;
    // Samples are interleaved frame by frame, and the second channel is the first one negated: 0.5
    // becomes the frame 0.5, -0.5. Swapped or mixed channels would therefore fail the comparison.
    for (double s : kRamp)
        for (int ch = 0; ch < c.layout.channels; ++ch) samples.push_back(ch == 0 ? s : -s);
    auto clip = AudioClip::Decode(MakeWav(c.layout, samples), "Sound/Test");
    ASSERT_EQ(clip->Channels(), c.layout.channels);
    EXPECT_EQ(clip->Frequency(), static_cast<int>(c.layout.frequency));
    // Samples() counts frames, not single values: a stereo case has 6 here but 12 entries in
    // Data().
    ASSERT_EQ(clip->Samples(), kRamp.size());
    EXPECT_FALSE(clip->IsStreamed());
    // Must stop the test on a mismatch, because the loop below indexes Data() by the size of
    // samples.
    ASSERT_EQ(clip->Data().size(), samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
        EXPECT_NEAR(clip->Data()[i], samples[i] * 32767.0, c.tolerance) << "sample " << i;
}

// The layout fields run format, subFormat, channels, frequency, bits. The 8-bit tolerance follows
// from MakeWav's scale of 127: -1.0 is stored as 127 steps below the middle, and 127 * 256 = 32512
// is 255 short of 32767, just inside 260.
INSTANTIATE_TEST_SUITE_P(
    Formats, WavLayouts,
    ::testing::Values(LayoutCase{"pcm8", {1, 1, 1, 8000, 8}, 260}, LayoutCase{"pcm16", {1, 1, 1, 22050, 16}, 2},
                      LayoutCase{"pcm24stereo", {1, 1, 2, 44100, 24}, 2}, LayoutCase{"pcm32", {1, 1, 1, 48000, 32}, 2},
                      LayoutCase{"float32stereo", {3, 3, 2, 48000, 32}, 1}, LayoutCase{"float64", {3, 3, 1, 8000, 64}, 1},
                      LayoutCase{"extensiblePcm16", {0xFFFE, 1, 2, 8000, 16}, 2},
                      LayoutCase{"extensibleFloat", {0xFFFE, 3, 1, 8000, 32}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Damaged files, each with the fragment its refusal must carry.
struct BrokenCase {
    const char* name;
    // A plain function pointer, which the lambdas in the table convert to because they capture
    // nothing. The bytes are built only when the case runs.
    std::vector<std::uint8_t> (*make)();
    // Searched for inside the message, so it may be just the part that matters.
    const char* fragment;
};

// Mono 16-bit, so the four samples make the 8 data bytes that the truncated case counts on.
std::vector<std::uint8_t> Good() { return MakeWav({}, {0.1, 0.2, 0.3, 0.4}); }
// Gives the offset of the tag itself; the chunk's size is at +4 and its body at +8. The search
// starts at 12 to skip the RIFF header and compares at every byte rather than walking the chunks.
// An absent tag gives 0, which would make a caller patch the file's start.
std::size_t Find(const std::vector<std::uint8_t>& b, const char* tag) {
    for (std::size_t i = 12; i + 4 <= b.size(); ++i)
        if (std::memcmp(b.data() + i, tag, 4) == 0) return i;
    return 0;
}

const BrokenCase kBroken[] = {
    {"empty", [] { return std::vector<std::uint8_t>{}; }, "not a sound file this build reads"},
    {"notRiff", [] { return std::vector<std::uint8_t>{'M', 'T', 'h', 'd', 0, 0, 0, 6}; }, "not a sound file"},
    {"notWave",
     [] {
         auto b = Good();
         std::memcpy(b.data() + 8, "AVI ", 4);
         return b;
     },
     "not a RIFF/WAVE file"},
    {"truncatedData",
     [] {
         auto b = Good();
         // Cuts 3 of the 8 payload bytes and leaves the declared size alone, hence "only 5
         // follow".
         b.resize(b.size() - 3);
         return b;
     },
     "chunk 'data' declares 8 bytes but only 5 follow"},
    {"hugeChunk",
     [] {
         auto b = Good();
         const std::size_t at = Find(b, "LIST");
         // Sets all four bytes of the size field, giving 4294967295. Adding that to an offset in
         // 32 bits would wrap round, so a reader has to compare it with the bytes left.
         b[at + 4] = b[at + 5] = b[at + 6] = b[at + 7] = 0xFF;
         return b;
     },
     "chunk 'LIST' declares 4294967295 bytes"},
    {"noData",
     [] {
         auto b = Good();
         b.resize(Find(b, "data"));
         return b;
     },
     "no data chunk"},
    {"dataBeforeFormat",
     [] {
         auto b = Good();
         // Renaming the chunk keeps its size valid, so the reader can step over it and reaches the
         // data with no format known.
         std::memcpy(b.data() + Find(b, "fmt "), "junk", 4);
         return b;
     },
     "data chunk before the format chunk"},
    {"adpcm",
     [] {
         auto b = Good();
         b[Find(b, "fmt ") + 8] = 2;
         return b;
     },
     "sample format 2"},
    {"twelveBits", [] { return MakeWav({1, 1, 1, 8000, 12}, {}); }, "12-bit PCM"},
    {"sixChannels",
     [] {
         auto b = Good();
         // The channel count is the second 16-bit field of the format body, so it lies at 8 + 2
         // from the tag.
         b[Find(b, "fmt ") + 10] = 6;
         return b;
     },
     "6 channels"},
    {"badBlockSize",
     [] {
         auto b = Good();
         // The block size lies 12 bytes into the format body. Mono 16-bit needs 2, so 3
         // contradicts the other fields.
         b[Find(b, "fmt ") + 20] = 3;
         return b;
     },
     "block size 3"},
    {"noSamples", [] { return MakeWav({}, {}); }, "holds no samples"},
};

class BrokenWav : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenWav, IsRefusedNamingTheFile) {
    const BrokenCase& c = GetParam();
    // Caught by hand because the message has to be examined, not just the exception's type.
    try {
        AudioClip::Decode(c.make(), "Sound/Etc/Broken");
        FAIL() << "decoded a damaged file";
    } catch (const Engine::ResourceError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("'Sound/Etc/Broken'"), std::string::npos) << what;
        EXPECT_NE(what.find(c.fragment), std::string::npos) << what;
    }
}

INSTANTIATE_TEST_SUITE_P(Files, BrokenWav, ::testing::ValuesIn(kBroken),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AudioClip, LongClipsStreamAndShortOnesDecodeWhole) {
    // Must stay a constant: WavLayout's frequency is unsigned, and brace initialisation rejects a
    // variable int there as narrowing.
    const int rate = 1000;
    // To cover both kinds of clip, StreamThresholdSeconds has to lie between these two lengths;
    // the expectation below is computed from it.
    for (double seconds : {9.5, 10.5}) {
        auto clip = AudioClip::Decode(MakeWav({1, 1, 1, rate, 16}, ToDoubles(Tone(seconds, rate, 50))), "Sound/BGM/X");
        const bool streamed = seconds > AudioClip::StreamThresholdSeconds;
        EXPECT_EQ(clip->IsStreamed(), streamed) << seconds;
        // A streamed clip keeps no decoded samples in Data().
        EXPECT_EQ(clip->Data().empty(), streamed) << seconds;
        EXPECT_NEAR(clip->Length(), seconds, 1e-3);
        // Both kinds read back the same samples through a stream, from any point.
        auto stream = clip->OpenStream();
        std::vector<std::int16_t> got(100);
        stream->Seek(5000);
        ASSERT_EQ(stream->Read(got.data(), got.size()), got.size());
        const auto expected = Tone(seconds, rate, 50);
        for (std::size_t i = 0; i < got.size(); ++i) ASSERT_NEAR(got[i], expected[5000 + i], 1) << i;
        // Only 10 samples remain, so a request for 100 returns 10 and the next one 0; the stream
        // neither wraps nor pads.
        stream->Seek(clip->Samples() - 10);
        EXPECT_EQ(stream->Read(got.data(), got.size()), 10u);
        EXPECT_EQ(stream->Read(got.data(), got.size()), 0u);
    }
}

TEST(AudioClip, ResourcesLoadClipsAndLogDamagedOnes) {
    TestSupport::TempFolder folder;
    std::filesystem::create_directories(folder.Path() / "Sound");
    auto write = [&](const char* name, const std::vector<std::uint8_t>& bytes) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // anything loads it.
        std::ofstream(folder / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                              static_cast<std::streamsize>(bytes.size()));
    };
    write("Sound/Good.wav", Good());
    // Two stray bytes follow the 12-byte header, too few for a chunk's tag and size, which is why
    // the refusal names byte 12.
    write("Sound/Bad.wav", {'R', 'I', 'F', 'F', 1, 0, 0, 0, 'W', 'A', 'V', 'E', 'd', 'a'});
    write("Sound/Fake.ogg", {'O', 'g', 'g', 'S', 0, 2, 0, 0});
    Engine::Engine engine(Engine::EngineSettings{.contentRoot = folder.Path().string()});
    Engine::LogCapture log;
    auto good = engine.GetResources().Load<AudioClip>("Sound/Good");
    ASSERT_TRUE(good);
    EXPECT_EQ(good->Path(), "Sound/Good");
    EXPECT_EQ(engine.GetResources().Load<AudioClip>("Sound/Good"), good) << "decoded once, then shared";
    EXPECT_FALSE(engine.GetResources().Load<AudioClip>("Sound/Bad"));
    EXPECT_FALSE(engine.GetResources().Load<AudioClip>("Sound/Fake"));
    EXPECT_FALSE(engine.GetResources().Load<AudioClip>("Sound/Missing"));
    // The warnings come in the order of the failed loads above, and the indexing below depends on
    // that.
    const auto lines = log.Lines(Engine::LogLevel::Warning);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("WAV 'Sound/Bad' at byte 12: no format chunk"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("'Sound/Fake'"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("'Sound/Missing' was not found"), std::string::npos) << lines[2];
}

}  // namespace
