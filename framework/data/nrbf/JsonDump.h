// A JSON picture of a decoded stream, made from the records alone (no C++ object
// is built): what `tamarisk-tables dump-nrbf` prints and what the fixtures' dumps hold.
#pragma once

#include "framework/data/nrbf/Stream.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <ostream>
#include <string>

namespace Kvo::Nrbf {

// The root, with every object written out where it is first met (depth first,
// members in record order) and as {"$ref": id} where it is met again, pretty-printed
// to `out` as it is walked (the dump of an array of millions of items is never held in
// memory). Throws SerializationError, before writing anything, when the graph is deeper
// than maxDepth.
void WriteJson(const Stream& stream, std::ostream& out, std::size_t maxDepth = 1000);
// The same document as a JSON value, for small streams (tests, fixtures).
nlohmann::ordered_json ToJson(const Stream& stream, std::size_t maxDepth = 1000);

// A number as the dump shows it: the shortest decimal that reads back to the same float
// (0.1, not 0.10000000149011612), -0.0 with its sign, and NaN and the infinities as the
// strings "NaN", "Infinity" and "-Infinity" (JSON has no literal for them).
nlohmann::ordered_json NumberJson(float value);
nlohmann::ordered_json NumberJson(double value);

// The name the dump gives a declared type: "Int32", "String", "Object", a class
// name, or an array form such as "Int32[]".
std::string TypeDisplayName(const MemberType& type);

}  // namespace Kvo::Nrbf
