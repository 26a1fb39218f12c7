#include "engine/ui/GlyphAtlas.h"

#include "engine/ui/Font.h"

#include <stb_rect_pack.h>

#include <algorithm>

namespace Engine::UI {

struct GlyphAtlas::PageData {
    std::unique_ptr<Texture> texture;
    stbrp_context context{};
    std::vector<stbrp_node> nodes;
};

GlyphAtlas& GlyphAtlas::Shared() {
    static GlyphAtlas atlas;
    return atlas;
}

GlyphAtlas::GlyphAtlas() = default;
GlyphAtlas::~GlyphAtlas() = default;

const Texture& GlyphAtlas::Page(std::size_t i) const { return *_pages[i]->texture; }

bool GlyphAtlas::Pack(int w, int h, int& page, int& x, int& y) {
    if (w > PageSize || h > PageSize) return false;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (attempt == 1 || _pages.empty()) {
            auto p = std::make_unique<PageData>();
            p->texture = std::make_unique<Texture>(PageSize, PageSize, TextureFormat::R8);
            p->nodes.resize(PageSize);
            stbrp_init_target(&p->context, PageSize, PageSize, p->nodes.data(), static_cast<int>(p->nodes.size()));
            _pages.push_back(std::move(p));
        }
        PageData& last = *_pages.back();
        stbrp_rect r{};
        r.w = w;
        r.h = h;
        if (stbrp_pack_rects(&last.context, &r, 1) && r.was_packed) {
            page = static_cast<int>(_pages.size()) - 1;
            x = r.x;
            y = r.y;
            return true;
        }
    }
    return false;
}

const AtlasGlyph& GlyphAtlas::Get(Font* font, std::uint32_t glyph, int pixelSize, bool emboldened) {
    pixelSize = std::clamp(pixelSize, 1, 512);
    auto [idIt, added] = _fontIds.emplace(font, static_cast<std::uint32_t>(_fontIds.size() + 1));
    (void)added;
    const std::uint64_t key = (std::uint64_t(idIt->second & 0x7FF) << 53) | (std::uint64_t(emboldened) << 52) |
                              (std::uint64_t(pixelSize) << 32) | glyph;
    if (auto it = _glyphs.find(key); it != _glyphs.end()) return it->second;

    GlyphBitmap bitmap;
    if (glyph == TofuGlyph || !font) {
        // A hollow box the size of a capital letter, so a missing character is seen.
        const int w = std::max(3, pixelSize * 5 / 10), h = std::max(4, pixelSize * 7 / 10);
        const int line = std::max(1, pixelSize / 16);
        bitmap.width = w;
        bitmap.height = h;
        bitmap.left = std::max(1, pixelSize / 12);
        bitmap.top = h;
        bitmap.pixels.assign(static_cast<std::size_t>(w) * h, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (x < line || y < line || x >= w - line || y >= h - line) bitmap.pixels[y * w + x] = 255;
    } else {
        bitmap = font->Rasterize(glyph, pixelSize, emboldened);
    }
    AtlasGlyph entry;
    int page = 0, x = 0, y = 0;
    // One pixel of padding keeps neighbours out of the filtered edges.
    if (bitmap.width > 0 && bitmap.height > 0 && Pack(bitmap.width + 2, bitmap.height + 2, page, x, y)) {
        Texture& texture = *_pages[page]->texture;
        auto& pixels = texture.Pixels();
        // Packing works bottom-up like the rest of the interface; the texture stores rows from the top.
        const int x0 = x + 1, y0 = y + 1;
        for (int row = 0; row < bitmap.height; ++row) {
            const int fromBottom = y0 + (bitmap.height - 1 - row);
            const int storedRow = PageSize - 1 - fromBottom;
            std::copy_n(&bitmap.pixels[static_cast<std::size_t>(row) * bitmap.width], bitmap.width,
                        &pixels[static_cast<std::size_t>(storedRow) * PageSize + x0]);
        }
        texture.MarkChanged({x0, y0, bitmap.width, bitmap.height});
        entry.page = &texture;
        entry.uvMin = Vector2(x0, y0) / float(PageSize);
        entry.uvMax = Vector2(x0 + bitmap.width, y0 + bitmap.height) / float(PageSize);
        entry.size = {bitmap.width, bitmap.height};
        entry.bearing = {bitmap.left, bitmap.top - bitmap.height};
        entry.empty = false;
    }
    return _glyphs.emplace(key, entry).first->second;
}

}  // namespace Engine::UI
