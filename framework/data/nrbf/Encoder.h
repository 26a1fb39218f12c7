// Encoding of a Stream into .NET Remoting Binary Format bytes, in the order and
// with the ids the platform's BinaryFormatter gives the same graph.
#pragma once

#include "framework/data/nrbf/Stream.h"

#include <cstdint>
#include <vector>

namespace Kvo::Nrbf {

// Writes the objects reachable from the root: the root first, then every object
// met by reference in the order it was first met; strings in place at their first
// use; nested (value-type) objects in place every time. Ids and library ids are
// assigned afresh as the platform assigns them, so the Stream's own ids are not
// used. Libraries are declared before the first record that needs them, repeated
// class layouts become ClassWithId records and runs of null items become
// ObjectNullMultiple256 / ObjectNullMultiple.
// Throws SerializationError for a graph that cannot be written: a value that does
// not fit its declared member type, a member count that does not match the layout,
// a dangling object index, an unknown library, a nested object inside itself.
std::vector<std::uint8_t> Encode(const Stream& stream);

}  // namespace Kvo::Nrbf
