// Reading JSON text that may be hostile: a depth limit on arrays and objects, checked on
// the raw text before any parser builds anything. nlohmann's parser is iterative, but
// everything that walks a document afterwards (dump, comparison, our own readers, the
// glTF library's value tree) recurses, so a few megabytes of "[[[[..." would take the
// stack with it. Every JSON reader of ours goes through here.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

// Deeper than any document we write (prefabs, settings, outboxes, glTF) by a wide margin.
inline constexpr int MaxJsonDepth = 64;

// The byte offset of the first bracket that opens an array or object deeper than
// maxDepth, or nothing. Brackets inside strings do not count. On valid JSON this is
// exact; on invalid JSON it is exact up to the first fault, which is as far as any
// parser gets.
std::optional<std::size_t> FindJsonTooDeep(std::string_view text, int maxDepth = MaxJsonDepth);

// The words of the refusal, for messages that give their own place.
std::string JsonTooDeepMessage(int maxDepth = MaxJsonDepth);

// Parses text refused past the depth limit with a parse_error at the offending byte
// (ids and byte positions as nlohmann's own), so callers keep one catch for bad text.
template <class BasicJson = nlohmann::json>
BasicJson ParseJson(std::string_view text, int maxDepth = MaxJsonDepth) {
    if (auto at = FindJsonTooDeep(text, maxDepth))
        throw BasicJson::parse_error::create(101, *at + 1, JsonTooDeepMessage(maxDepth), nullptr);
    return BasicJson::parse(text);
}

// The same without exceptions: a discarded value (is_discarded()) for text that is not
// JSON or nests too deep.
template <class BasicJson = nlohmann::json>
BasicJson TryParseJson(std::string_view text, int maxDepth = MaxJsonDepth) {
    if (FindJsonTooDeep(text, maxDepth)) return BasicJson(BasicJson::value_t::discarded);
    return BasicJson::parse(text, nullptr, false);
}

}  // namespace Engine
