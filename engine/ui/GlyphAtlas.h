// Glyphs rasterised on first use into R8 atlas pages (1024 pixels square, packed with
// stb_rect_pack), keyed by font, pixel size and glyph. Pages only grow; each new glyph marks
// its rectangle changed so the device uploads just that. A character no font draws gets a
// box (tofu), never nothing.
#pragma once

#include "engine/render/Texture.h"
#include "engine/ui/Rect.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Engine::UI {

class Font;

struct AtlasGlyph {
    const Texture* page = nullptr;
    Vector2 uvMin{0, 0}, uvMax{0, 0};
    Vector2 size{0, 0};     // pixels
    Vector2 bearing{0, 0};  // from the pen to the bitmap's lower left, pixels, y up
    bool empty = true;
};

class GlyphAtlas {
public:
    static constexpr int PageSize = 1024;
    static constexpr std::uint32_t TofuGlyph = 0xFFFFFFFFu;

    // The one atlas of the process (the interface runs on the main thread).
    static GlyphAtlas& Shared();

    GlyphAtlas();
    ~GlyphAtlas();
    // The glyph at that pixel size, rasterised now if it is new. `font` may be null for tofu.
    const AtlasGlyph& Get(Font* font, std::uint32_t glyph, int pixelSize, bool emboldened);
    std::size_t PageCount() const { return _pages.size(); }
    const Texture& Page(std::size_t i) const;
    std::size_t GlyphCount() const { return _glyphs.size(); }

private:
    struct PageData;
    bool Pack(int w, int h, int& page, int& x, int& y);
    std::vector<std::unique_ptr<PageData>> _pages;
    std::unordered_map<std::uint64_t, AtlasGlyph> _glyphs;
    std::unordered_map<const Font*, std::uint32_t> _fontIds;
};

}  // namespace Engine::UI
