// UTF-8 / UTF-16 conversions, including Korean text, characters beyond the BMP and
// broken input.
#include "engine/base/Utf8.h"

#include <gtest/gtest.h>

using namespace Engine;

TEST(Utf8Test, RoundTripsAndCountsUtf16Units) {
    struct Case {
        std::string text;
        std::size_t units;
    };
    const Case cases[] = {{"", 0}, {"abc", 3}, {"사과", 2}, {"공룡 알", 4}, {"\xF0\x9F\xA6\x96", 2} /* T-rex emoji */};
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8::Utf16Length(c.text), c.units) << c.text;
        EXPECT_EQ(Utf8::ToUtf16(c.text).size(), c.units) << c.text;
        EXPECT_EQ(Utf8::FromUtf16(Utf8::ToUtf16(c.text)), c.text);
    }
    EXPECT_EQ(Utf8::ToUtf16("사"), std::u16string(1, u'\uC0AC'));
}

TEST(Utf8Test, BrokenInputBecomesReplacementCharacters) {
    const std::string replacement = "\xEF\xBF\xBD";
    EXPECT_EQ(Utf8::FromUtf16(Utf8::ToUtf16("a\xFF" "b")), "a" + replacement + "b");
    EXPECT_EQ(Utf8::FromUtf16(Utf8::ToUtf16("\xC0\xAF")), replacement + replacement) << "overlong slash";
    EXPECT_EQ(Utf8::FromUtf16(Utf8::ToUtf16("\xED\xA0\x80")), replacement + replacement + replacement) << "encoded surrogate";
    EXPECT_EQ(Utf8::FromUtf16(Utf8::ToUtf16("\xEC\x82")), replacement + replacement) << "cut sequence";
    EXPECT_EQ(Utf8::FromUtf16(std::u16string(1, u'\xD800')), replacement);
    EXPECT_EQ(Utf8::FromCodePoint(0x110000), replacement);
}

TEST(Utf8Test, ExcerptsAreBoundedCutAtACodePointAndPrintable) {
    struct Row {
        std::string text;
        std::size_t limit;
        std::string excerpt;
    };
    const Row rows[] = {
        {"short", 10, "short"},
        {"exactly10!", 10, "exactly10!"},
        {std::string(30, 'a'), 4, "aaaa... (30 bytes in all)"},
        // "가" is three bytes: a cut inside it goes back to its start.
        {"ab가나", 4, "ab... (8 bytes in all)"},
        {"ab가나", 5, "ab가... (8 bytes in all)"},
        {std::string("a\0b\nc\x7f", 6), 10, "a\\x00b\\x0Ac\\x7F"},
    };
    for (const Row& row : rows) EXPECT_EQ(Engine::Utf8::Excerpt(row.text, row.limit), row.excerpt) << row.text;
}
