#include "engine/base/JsonText.h"

namespace Engine {

std::optional<std::size_t> FindJsonTooDeep(std::string_view text, int maxDepth) {
    int depth = 0;
    const std::size_t size = text.size();
    for (std::size_t i = 0; i < size; ++i) {
        switch (text[i]) {
            case '[':
            case '{':
                if (++depth > maxDepth) return i;
                break;
            case ']':
            case '}':
                // A stray closer is a syntax error the parser reports; never below zero,
                // so it cannot lend depth to what follows.
                if (depth > 0) --depth;
                break;
            case '"':
                // Skip the string, up to the next quote that no backslash escapes.
                for (++i; i < size && text[i] != '"'; ++i)
                    if (text[i] == '\\') ++i;
                break;
            default: break;
        }
    }
    return std::nullopt;
}

std::string JsonTooDeepMessage(int maxDepth) {
    return "arrays and objects are nested more than " + std::to_string(maxDepth) + " levels deep";
}

}  // namespace Engine
