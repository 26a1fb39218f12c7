// Text layout: line breaks between words, Hangul syllables and Latin letters only when a word
// is wider than the line; rich-text tags; invalid UTF-8; the font chosen per character by its
// outline, the box for characters no font draws, and a missing font.
#include "engine/base/Log.h"
#include "engine/base/Utf8.h"
#include "engine/ui/Font.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/TextGenerator.h"

#include <gtest/gtest.h>

#include <string>

using namespace Engine;
using namespace Engine::UI;

namespace {

TextSettings Body() {
    TextSettings s;
    s.fontSize = 40;
    s.verticalOverflow = eVerticalOverflow::Overflow;
    return s;
}

float Width(const std::string& text) { return TextGenerator::PreferredSize(text, Body()).x; }

std::vector<std::string> Lines(const TextLayoutResult& r) {
    std::vector<std::string> lines;
    for (const TextLine& l : r.lines) {
        std::string s;
        for (std::size_t i = l.firstChar; i < l.endChar; ++i) Utf8::Append(s, r.chars[i].c);
        while (!s.empty() && s.back() == ' ') s.pop_back();
        lines.push_back(s);
    }
    return lines;
}

struct BreakCase {
    const char* name;
    std::string text;
    std::string fitsOnALine;  // the width of the rectangle: this, plus a little
    std::vector<std::string> lines;
};

class LineBreakTest : public ::testing::TestWithParam<BreakCase> {};

TEST_P(LineBreakTest, BreaksBetweenWordsFirst) {
    const BreakCase& c = GetParam();
    const float width = Width(c.fitsOnALine) + 1;
    const auto r = TextGenerator::Layout(c.text, Body(), {0, 0, width, 1000});
    EXPECT_EQ(Lines(r), c.lines);
    for (const TextLine& l : r.lines) EXPECT_LE(l.width, width);
}

INSTANTIATE_TEST_SUITE_P(
    Text, LineBreakTest,
    ::testing::Values(
        BreakCase{"KoreanWordsStayWhole", "공룡은 아주 커요", "공룡은 아주", {"공룡은 아주", "커요"}},
        BreakCase{"LongKoreanWordBreaksBetweenSyllables", "티라노사우루스", "티라노", {"티라노", "사우루", "스"}},
        BreakCase{"LatinWordMovesWhole", "나는 dinosaur 좋아요", "dinosaur", {"나는", "dinosaur", "좋아요"}},
        BreakCase{"NewlineBreaks", "알\n공룡 발자국", "공룡 발자국", {"알", "공룡 발자국"}},
        BreakCase{"LatinWordThatJustFits", "뼈 Pachycephalosaurus 뼈", "Pachycephalosaurus", {"뼈", "Pachycephalosaurus", "뼈"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextLayoutTest, AWordWiderThanTheLineIsCutBetweenLettersAndNothingIsLost) {
    const float width = Width("Pachy") + 1;
    const auto r = TextGenerator::Layout("Pachycephalosaurus 뼈", Body(), {0, 0, width, 1000});
    const auto lines = Lines(r);
    ASSERT_GE(lines.size(), 4u);
    std::string joined;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) joined += lines[i];
    EXPECT_EQ(joined, "Pachycephalosaurus");
    EXPECT_EQ(lines.back(), "뼈");
    for (const TextLine& l : r.lines) EXPECT_LE(l.width, width);
}

struct TagCase {
    const char* name;
    std::string text;
    bool richText;
    std::string shown;
    std::size_t probe;  // a character to look at
    Color colour;
    bool bold;
    float size;
};

class RichTextTest : public ::testing::TestWithParam<TagCase> {};

TEST_P(RichTextTest, TagsStyleTheTextAndUnknownOnesAreShown) {
    const TagCase& c = GetParam();
    TextSettings s = Body();
    s.richText = c.richText;
    const auto chars = TextGenerator::Parse(c.text, s);
    std::string shown;
    for (const StyledChar& ch : chars) Utf8::Append(shown, ch.c);
    EXPECT_EQ(shown, c.shown);
    ASSERT_LT(c.probe, chars.size());
    EXPECT_NEAR(chars[c.probe].color.r, c.colour.r, 1e-3);
    EXPECT_NEAR(chars[c.probe].color.g, c.colour.g, 1e-3);
    EXPECT_NEAR(chars[c.probe].color.b, c.colour.b, 1e-3);
    EXPECT_NEAR(chars[c.probe].color.a, c.colour.a, 1e-2);
    EXPECT_EQ(chars[c.probe].bold, c.bold);
    EXPECT_EQ(chars[c.probe].size, c.size);
}

const Color kWhite{1, 1, 1, 1};
INSTANTIATE_TEST_SUITE_P(
    Text, RichTextTest,
    ::testing::Values(
        TagCase{"HexColour", "<color=#FF0000>빨강</color>하양", true, "빨강하양", 0, {1, 0, 0, 1}, false, 40},
        TagCase{"ColourEndsWithItsTag", "<color=#FF0000>빨강</color>하양", true, "빨강하양", 2, kWhite, false, 40},
        TagCase{"HexColourWithAlpha", "<color=#00FF0080>반</color>", true, "반", 0, {0, 1, 0, 128 / 255.0f}, false, 40},
        TagCase{"NamedColour", "<color=blue>파랑</color>", true, "파랑", 1, {0, 0, 1, 1}, false, 40},
        TagCase{"BoldAndSize", "<b><size=30>작은</size>굵게</b>", true, "작은굵게", 0, kWhite, true, 30},
        TagCase{"SizeEnds", "<b><size=30>작은</size>굵게</b>", true, "작은굵게", 2, kWhite, true, 40},
        TagCase{"UnknownTagIsText", "<foo>알</foo>", true, "<foo>알</foo>", 5, kWhite, false, 40},
        TagCase{"BadColourIsText", "<color=#GG0000>알", true, "<color=#GG0000>알", 15, kWhite, false, 40},
        TagCase{"UnmatchedCloseIsText", "</b>알", true, "</b>알", 4, kWhite, false, 40},
        TagCase{"TagsAsTypedWhenRichTextIsOff", "<b>알</b>", false, "<b>알</b>", 3, kWhite, false, 40},
        TagCase{"InvalidUtf8BecomesReplacement", "a\xFF\xC3z", true, "a\xEF\xBF\xBD\xEF\xBF\xBDz", 3, kWhite, false, 40}),
    [](const auto& info) { return std::string(info.param.name); });

const PlacedGlyph& GlyphOf(const TextLayoutResult& r, char32_t c) {
    for (const PlacedGlyph& g : r.glyphs)
        if (g.character == c) return g;
    static PlacedGlyph none;
    ADD_FAILURE() << "no glyph for U+" << std::hex << static_cast<unsigned>(c);
    return none;
}

TEST(TextFontTest, EachCharacterUsesTheFirstFontWithAnOutlineThenABox) {
    const FontSettings& fonts = FontSettings::Current();
    // U+AD51 is outside the common syllables: the rounded face maps it to an empty glyph.
    const auto r = TextGenerator::Layout("가\uAD51\U0001F996", Body(), {0, 0, 1000, 200});
    ASSERT_EQ(r.glyphs.size(), 3u);
    ASSERT_NE(GlyphOf(r, U'가').font, nullptr);
    EXPECT_EQ(GlyphOf(r, U'가').font->Path(), fonts.regular);
    ASSERT_NE(GlyphOf(r, U'\uAD51').font, nullptr);
    EXPECT_EQ(GlyphOf(r, U'\uAD51').font->Path(), fonts.fallback);
    EXPECT_EQ(GlyphOf(r, U'\U0001F996').font, nullptr);
    // The box still takes room and has pixels in the atlas.
    EXPECT_GT(r.caretPositions[3].x, r.caretPositions[2].x);
    const AtlasGlyph& tofu = GlyphAtlas::Shared().Get(nullptr, GlyphAtlas::TofuGlyph, 40, false);
    EXPECT_FALSE(tofu.empty);
}

TEST(TextFontTest, AMissingFontIsLoggedOnceAndTheFallbackDraws) {
    const FontSettings saved = FontSettings::Current();
    FontSettings broken = saved;
    broken.regular = "/nonexistent/Missing.ttf";
    FontSettings::SetCurrent(broken);
    LogCapture log;
    const auto first = TextGenerator::Layout("공룡", Body(), {0, 0, 1000, 200});
    const auto second = TextGenerator::Layout("공룡", Body(), {0, 0, 1000, 200});
    FontSettings::SetCurrent(saved);
    EXPECT_EQ(log.Lines(LogLevel::Warning).size(), 1u);
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Warning, "'/nonexistent/Missing.ttf' is missing or not a font"));
    ASSERT_EQ(second.glyphs.size(), 2u);
    ASSERT_NE(second.glyphs[0].font, nullptr);
    EXPECT_EQ(second.glyphs[0].font->Path(), saved.fallback);
}

TEST(TextFontTest, AGlyphIsRasterisedOnceIntoItsAtlasRegion) {
    GlyphAtlas atlas;
    Font* font = Font::Load(FontSettings::Current().regular);
    ASSERT_NE(font, nullptr);
    const std::uint32_t glyph = font->GlyphFor(U'룡');
    ASSERT_NE(glyph, 0u);
    const AtlasGlyph& a = atlas.Get(font, glyph, 48, false);
    ASSERT_FALSE(a.empty);
    EXPECT_EQ(atlas.Get(font, glyph, 48, false).uvMin, a.uvMin);
    EXPECT_EQ(atlas.GlyphCount(), 1u);
    // Coverage inside the glyph's rectangle of the page (rows stored from the top).
    const Texture& page = atlas.Page(0);
    const int x0 = static_cast<int>(a.uvMin.x * GlyphAtlas::PageSize), y0 = static_cast<int>(a.uvMin.y * GlyphAtlas::PageSize);
    int inked = 0;
    for (int y = y0; y < y0 + static_cast<int>(a.size.y); ++y)
        for (int x = x0; x < x0 + static_cast<int>(a.size.x); ++x)
            inked += page.Pixels()[static_cast<std::size_t>(GlyphAtlas::PageSize - 1 - y) * GlyphAtlas::PageSize + x] > 128;
    EXPECT_GT(inked, 50);
    atlas.Get(font, glyph, 24, false);
    EXPECT_EQ(atlas.GlyphCount(), 2u);
}

TEST(TextLayoutTest, TruncatesLinesBelowTheRectangleAndBestFitShrinks) {
    TextSettings s = Body();
    s.verticalOverflow = eVerticalOverflow::Truncate;
    const std::string text = "공룡 알 공룡 알 공룡 알 공룡 알";
    const float width = Width("공룡 알") + 1;
    const auto tall = TextGenerator::Layout(text, s, {0, 0, width, 10000});
    ASSERT_EQ(tall.lines.size(), 4u);
    const float twoLines = tall.lines[0].height * 2 + 1;
    const auto cut = TextGenerator::Layout(text, s, {0, 0, width, twoLines});
    EXPECT_EQ(cut.lines.size(), 2u);
    EXPECT_TRUE(cut.truncated);

    s.bestFit = true;
    s.minSize = 10;
    s.maxSize = 40;
    const auto fitted = TextGenerator::Layout(text, s, {0, 0, width, twoLines});
    EXPECT_FALSE(fitted.truncated);
    EXPECT_LT(fitted.fontSize, 40);
    EXPECT_GE(fitted.fontSize, 10);
    EXPECT_LE(fitted.size.y, twoLines);
}

}  // namespace
