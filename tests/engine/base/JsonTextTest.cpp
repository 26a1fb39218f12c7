// The depth limit on JSON text: brackets in strings and escapes do not count, the limit
// itself is allowed, one more is refused at the byte of the bracket that goes past it.
#include "engine/base/JsonText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using Engine::FindJsonTooDeep;

namespace {
std::string Nested(int depth, char open = '[', char close = ']') {
    return std::string(static_cast<std::size_t>(depth), open) + std::string(static_cast<std::size_t>(depth), close);
}
}  // namespace

TEST(JsonText, DepthIsCountedOutsideStringsOnly) {
    struct Row {
        std::string text;
        int limit;
        std::optional<std::size_t> at;
    };
    const Row rows[] = {
        {"", 2, std::nullopt},
        {"1", 0, std::nullopt},
        {"[]", 0, 0},
        {"[]", 1, std::nullopt},
        {Nested(64), 64, std::nullopt},
        {Nested(65), 64, 64},
        {R"({"a":{"b":[1]}})", 3, std::nullopt},
        {R"({"a":{"b":[1]}})", 2, 10},
        {R"(["[[[[", "{{{{"])", 1, std::nullopt},
        // An escaped quote does not end the string; an escaped backslash does not escape it.
        {R"(["\"[[[", "x"])", 1, std::nullopt},
        {R"(["\\", [[]]])", 2, 8},
        // Siblings do not add up.
        {"[[],[],[[]]]", 3, std::nullopt},
        // A closer that opens nothing lends no depth to what follows.
        {"]]]]" + Nested(3), 2, 6},
        // An unterminated string hides the rest; the parser then refuses it.
        {R"(["abc)" + Nested(5), 1, std::nullopt},
    };
    for (const Row& row : rows) EXPECT_EQ(FindJsonTooDeep(row.text, row.limit), row.at) << row.text;
}

TEST(JsonText, ParseRefusesDeepTextWithAParseErrorAtItsByte) {
    const std::string deep = "{\"a\": " + Nested(1'000'000) + "}";
    try {
        (void)Engine::ParseJson(deep);
        FAIL() << "a million levels were parsed";
    } catch (const nlohmann::json::parse_error& e) {
        EXPECT_EQ(e.byte, 6u + 63u + 1u);
        EXPECT_NE(std::string(e.what()).find("nested more than 64 levels deep"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(Engine::TryParseJson(deep).is_discarded());
    EXPECT_TRUE(Engine::TryParseJson("{").is_discarded());
    EXPECT_EQ(Engine::ParseJson(Nested(64)).dump(), Nested(64));
    EXPECT_EQ(Engine::ParseJson<nlohmann::ordered_json>(R"({"b":1,"a":2})").dump(), R"({"b":1,"a":2})");
}
