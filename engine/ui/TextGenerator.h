// Lays text out in a rectangle: rich-text tags (colour, bold, italic, size), fonts chosen per
// character (the regular face, then the fallback, then a box), shaping, line breaks between
// words (and between Hangul syllables or letters only when a word is wider than a line),
// nine alignments, wrapping or overflow, truncation, and best fit between two sizes.
#pragma once

#include "engine/ui/Rect.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::UI {

class Font;

enum class eHorizontalOverflow { Wrap, Overflow };
enum class eVerticalOverflow { Truncate, Overflow };
enum class eFontStyle { Normal, Bold, Italic, BoldAndItalic };

struct TextSettings {
    float fontSize = 54;
    float lineSpacing = 1.0f;  // multiplies the font's line height
    eTextAnchor alignment = eTextAnchor::UpperLeft;
    bool richText = true;
    eFontStyle fontStyle = eFontStyle::Normal;
    eHorizontalOverflow horizontalOverflow = eHorizontalOverflow::Wrap;
    eVerticalOverflow verticalOverflow = eVerticalOverflow::Truncate;
    bool bestFit = false;
    float minSize = 20, maxSize = 54;
    Color color = Color::White();
};

// One character of styled text, after tags are taken out.
struct StyledChar {
    char32_t c = 0;
    Color color;
    bool bold = false, italic = false;
    float size = 0;
};

struct PlacedGlyph {
    Font* font = nullptr;        // null for a box (no font draws the character)
    std::uint32_t glyph = 0;
    char32_t character = 0;
    std::size_t charIndex = 0;   // in the styled characters
    Vector2 pen{0, 0};           // baseline origin, in the rectangle's space
    float size = 0;
    Color color;
    bool bold = false, italic = false, syntheticBold = false;
};

struct TextLine {
    std::size_t firstChar = 0, endChar = 0;
    float width = 0, baseline = 0, height = 0;
};

struct TextLayoutResult {
    std::vector<StyledChar> chars;
    std::vector<PlacedGlyph> glyphs;
    std::vector<TextLine> lines;
    float fontSize = 0;        // the size used (best fit may shrink it)
    Vector2 size{0, 0};        // of the laid-out block
    bool truncated = false;
    // Left edge of every character and of the end, in the rectangle's space (carets).
    std::vector<Vector2> caretPositions;
};

class TextGenerator {
public:
    // Tags recognised: <color=#RRGGBB>, <color=#RRGGBBAA>, <color=name>, <b>, <i>, <size=N>
    // and their closings. Anything else, and every tag when rich text is off, is text.
    // Invalid UTF-8 becomes U+FFFD.
    static std::vector<StyledChar> Parse(std::string_view text, const TextSettings& settings);

    static TextLayoutResult Layout(std::string_view text, const TextSettings& settings, const Rect& rect);
    // The size the text wants: the widest line unwrapped, or the height at that width.
    static Vector2 PreferredSize(std::string_view text, const TextSettings& settings, float wrapWidth = -1);
};

}  // namespace Engine::UI
