// Decoding of untrusted .NET Remoting Binary Format bytes into a Stream. Every
// failure is a Kvo::SerializationError whose message names the byte offset.
#pragma once

#include "framework/data/nrbf/Stream.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace Kvo::Nrbf {

struct DecodeLimits {
    // Records written inline inside other records (value types within value types).
    std::size_t maxDepth = 64;
    // Objects (class instances, arrays, strings) in one stream.
    std::size_t maxObjects = 4'000'000;
    // An estimate of the memory the decoded model may take, counted before it is taken.
    std::size_t maxTotalBytes = std::size_t(512) << 20;
};

Stream Decode(std::span<const std::uint8_t> bytes, const DecodeLimits& limits = {});

}  // namespace Kvo::Nrbf
