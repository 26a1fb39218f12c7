// Decoding of untrusted .NET Remoting Binary Format bytes into a Stream. Every
// failure is a Kvo::SerializationError whose message names the byte offset.
#pragma once

#include "framework/data/nrbf/Stream.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace Kvo::Nrbf {

struct DecodeLimits {
    // Records written inline inside other records (value types within value types).
    std::size_t maxDepth = 64;
    // Objects (class instances, arrays, strings) in one stream.
    std::size_t maxObjects = 4'000'000;
    // An estimate of the memory the decoded model may take, counted before it is taken.
    // 0 (the default) scales it with the input: kBaseMemory plus kMemoryPerInputByte for
    // each byte, a bounded multiple of what the records can back (a byte array's items
    // take the most, 24 bytes each), so the game's table blocks get a few MiB and a
    // few bytes of hostile input cannot ask for more. A caller that knows better sets it.
    // The binder's reads charge the elements they make for nulls the decoder did not
    // store (see ArrayObject::Item) to the same allowance.
    std::size_t maxTotalBytes = 0;

    static constexpr std::size_t kBaseMemory = std::size_t(4) << 20;
    static constexpr std::size_t kMemoryPerInputByte = 32;

    // The allowance for an input of that many bytes.
    std::size_t MemoryFor(std::size_t inputBytes) const {
        if (maxTotalBytes != 0) return maxTotalBytes;
        const std::size_t cap = (SIZE_MAX - kBaseMemory) / kMemoryPerInputByte;
        return kBaseMemory + std::min(inputBytes, cap) * kMemoryPerInputByte;
    }
};

// The member types of a class record that was written without them: the formatter's
// TypesWhenNeeded form leaves them to the reader's own definition of the class, and
// writes primitive members as bare bytes. Given the layout (name and member names), the
// types in member order, or nullopt for a class the reader does not know.
using MemberTypeResolver = std::function<std::optional<std::vector<MemberType>>(const ClassLayout& layout)>;

Stream Decode(std::span<const std::uint8_t> bytes, const DecodeLimits& limits = {});
// The same, with the member types of classes written without them taken from `resolver`.
// Without a resolver (or for a class it does not know) every member of such a class is
// read as a record, which is right only when none is a primitive; a failure then says
// which class was written without its member types.
Stream Decode(std::span<const std::uint8_t> bytes, const DecodeLimits& limits, const MemberTypeResolver& resolver);

}  // namespace Kvo::Nrbf
