// A font file as the interface uses it: which glyph draws a character (only a glyph with an
// outline counts, since some faces map characters to empty glyphs), shaping runs of text into
// positioned glyphs, and rasterising a glyph at a pixel size. FreeType and HarfBuzz stay in
// the source file. Fonts are loaded once per path and kept for the process.
#pragma once

#include "engine/math/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::UI {

struct ShapedGlyph {
    std::uint32_t glyph = 0;
    std::uint32_t cluster = 0;  // index of the first character it draws, in the run given
    float advance = 0;          // in units of the size asked for
    Vector2 offset{0, 0};
};

struct GlyphBitmap {
    int width = 0, height = 0;
    int left = 0, top = 0;  // bearing from the pen position, y up
    std::vector<std::uint8_t> pixels;  // rows from the top, coverage 0-255
};

// The interface's fonts, a setting with these defaults ("ui.font.regular", "ui.font.bold",
// "ui.font.fallback", "ui.font.fallbackBold").
struct FontSettings {
    std::string regular = "/usr/share/fonts/truetype/nanum/NanumSquareRoundR.ttf";
    std::string bold = "/usr/share/fonts/truetype/nanum/NanumSquareRoundB.ttf";
    std::string fallback = "/usr/share/fonts/truetype/nanum/NanumGothic.ttf";
    std::string fallbackBold = "/usr/share/fonts/truetype/nanum/NanumGothicBold.ttf";

    static const FontSettings& Current();
    static void SetCurrent(FontSettings settings);
};

class Font {
public:
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // The font at that path, loaded on first use; nullptr (logged once per path) when it is
    // missing or not a font.
    static Font* Load(const std::string& path);

    const std::string& Path() const { return _path; }
    // The glyph that draws the character with an outline, or 0 when this font has none
    // (blank characters count when the font maps them).
    std::uint32_t GlyphFor(char32_t c);
    // Ascender and descender (negative) and the line height, per unit of size.
    float Ascender() const { return _ascender; }
    float Descender() const { return _descender; }
    float LineHeight() const { return _lineHeight; }

    // Shapes text[offset, offset + length) at `size` into `out` (cleared first; clusters count
    // from `offset`). One buffer is kept and reused, so shaping many short runs allocates
    // nothing once it has grown.
    void Shape(std::u32string_view text, std::size_t offset, std::size_t length, float size, std::vector<ShapedGlyph>& out);
    // The glyph's coverage at a pixel size; synthetic bold thickens the outline.
    GlyphBitmap Rasterize(std::uint32_t glyph, int pixelSize, bool emboldened);

private:
    struct Impl;
    Font(std::string path, std::unique_ptr<Impl> impl);
    std::string _path;
    std::unique_ptr<Impl> _impl;
    float _ascender = 0.8f, _descender = -0.2f, _lineHeight = 1.2f;
};

}  // namespace Engine::UI
