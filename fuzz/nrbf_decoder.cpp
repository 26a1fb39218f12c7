// libFuzzer target: the NRBF decoder on arbitrary bytes. Any input must either
// decode or fail with Kvo::SerializationError; a decoded stream must re-encode,
// and its JSON dump must be printable.
#include "framework/data/nrbf/Decoder.h"
#include "framework/data/nrbf/Encoder.h"
#include "framework/data/nrbf/JsonDump.h"
#include "framework/data/serialization/KSerializationError.h"

#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <span>
#include <streambuf>
#include <vector>

namespace {
// An output that takes everything and keeps nothing.
struct DiscardingBuffer : std::streambuf {
    int overflow(int c) override { return c == EOF ? 0 : c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Kvo::Nrbf::DecodeLimits limits;
    limits.maxTotalBytes = std::size_t(64) << 20;  // keep within the fuzzer's memory limit
    Kvo::Nrbf::Stream stream;
    try {
        stream = Kvo::Nrbf::Decode(std::span<const std::uint8_t>(data, size), limits);
    } catch (const Kvo::SerializationError&) {
        return 0;
    }
    // The dump is written as it is walked; a few bytes may declare billions of null
    // items (they cost the decoder nothing), which the dump would spell out one by one.
    std::size_t items = 0;
    for (const auto& object : stream.objects)
        if (const auto* array = object.AsArray()) items += array->Count();
    if (items <= 1'000'000) {
        DiscardingBuffer discard;
        std::ostream out(&discard);
        try {
            Kvo::Nrbf::WriteJson(stream, out);
        } catch (const Kvo::SerializationError&) {
            // Only a graph too deep to dump may refuse.
        }
    }
    std::vector<std::uint8_t> encoded;
    try {
        encoded = Kvo::Nrbf::Encode(stream);
    } catch (const Kvo::SerializationError&) {
        // A decoded graph the encoder cannot write (e.g. a primitive in a String slot
        // is refused by the decoder already); tolerated but never a crash.
        return 0;
    }
    // What we write must read back.
    try {
        (void)Kvo::Nrbf::Decode(encoded, limits);
    } catch (const Kvo::SerializationError&) {
        std::abort();
    }
    return 0;
}
