#include "engine/ui/Font.h"

#include "engine/base/Log.h"
#include "engine/base/Settings.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <hb.h>

#include <algorithm>
#include <array>
#include <map>
#include <mutex>
#include <unordered_map>

namespace Engine::UI {

namespace {
FT_Library Library() {
    static FT_Library library = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) Log::Error("[Font] FreeType could not start; text is drawn as boxes");
        return l;
    }();
    return library;
}

std::optional<FontSettings>& Override() {
    static std::optional<FontSettings> settings;
    return settings;
}
}  // namespace

const FontSettings& FontSettings::Current() {
    if (!Override()) {
        FontSettings s;
        const Settings& g = Settings::Global();
        s.regular = g.GetString("ui.font.regular", s.regular);
        s.bold = g.GetString("ui.font.bold", s.bold);
        s.fallback = g.GetString("ui.font.fallback", s.fallback);
        s.fallbackBold = g.GetString("ui.font.fallbackBold", s.fallbackBold);
        Override() = s;
    }
    return *Override();
}

void FontSettings::SetCurrent(FontSettings settings) { Override() = std::move(settings); }

struct Font::Impl {
    FT_Face face = nullptr;
    hb_blob_t* blob = nullptr;
    hb_face_t* hbFace = nullptr;
    hb_font_t* hbFont = nullptr;
    hb_buffer_t* buffer = nullptr;  // reused by every Shape
    float unitsPerEm = 1000;
    int currentPixelSize = 0;
    // Each character's glyph once looked up, in pages of 256 characters made on first use
    // (a layout asks for every character once or twice: a hash lookup each was a tenth of it).
    static constexpr std::uint32_t kUnknown = 0xFFFFFFFFu;
    struct SingleShape {
        std::uint32_t glyph = 0;
        float advance = 0;
        Vector2 offset{0, 0};
        bool known = false;
    };
    // Characters shaped alone, in pages of 256 made on first use.
    std::unordered_map<std::size_t, std::unique_ptr<std::array<SingleShape, 256>>> singlePages;
    std::vector<std::unique_ptr<std::array<std::uint32_t, 256>>> glyphPages;
    std::uint32_t* GlyphSlot(char32_t c) {
        const std::size_t page = static_cast<std::size_t>(c) >> 8;
        if (page >= 0x1100) return nullptr;  // past the last code point
        if (glyphPages.size() <= page) glyphPages.resize(page + 1);
        if (!glyphPages[page]) {
            glyphPages[page] = std::make_unique<std::array<std::uint32_t, 256>>();
            glyphPages[page]->fill(kUnknown);
        }
        return &(*glyphPages[page])[c & 0xFF];
    }

    ~Impl() {
        if (buffer) hb_buffer_destroy(buffer);
        if (hbFont) hb_font_destroy(hbFont);
        if (hbFace) hb_face_destroy(hbFace);
        if (blob) hb_blob_destroy(blob);
        if (face) FT_Done_Face(face);
    }
};

Font::Font(std::string path, std::unique_ptr<Impl> impl) : _path(std::move(path)), _impl(std::move(impl)) {
    const float em = _impl->unitsPerEm;
    _ascender = _impl->face->ascender / em;
    _descender = _impl->face->descender / em;
    _lineHeight = _impl->face->height / em;
    if (_lineHeight <= 0) _lineHeight = _ascender - _descender;
}

Font::~Font() = default;

Font* Font::Load(const std::string& path) {
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<Font>> fonts;  // null entries: failed, already logged
    std::lock_guard lock(mutex);
    if (auto it = fonts.find(path); it != fonts.end()) return it->second.get();
    auto impl = std::make_unique<Impl>();
    FT_Library library = Library();
    if (!library || FT_New_Face(library, path.c_str(), 0, &impl->face) != 0 || !impl->face->units_per_EM) {
        impl->face = nullptr;
        Log::Warning("[Font] '" + path + "' is missing or not a font; the fallback font is used");
        fonts[path] = nullptr;
        return nullptr;
    }
    impl->unitsPerEm = static_cast<float>(impl->face->units_per_EM);
    impl->blob = hb_blob_create_from_file(path.c_str());
    impl->hbFace = hb_face_create(impl->blob, 0);
    impl->hbFont = hb_font_create(impl->hbFace);
    hb_font_set_scale(impl->hbFont, impl->face->units_per_EM, impl->face->units_per_EM);
    auto& slot = fonts[path];
    slot.reset(new Font(path, std::move(impl)));
    return slot.get();
}

std::uint32_t Font::GlyphFor(char32_t c) {
    std::uint32_t* slot = _impl->GlyphSlot(c);
    if (!slot) return 0;
    if (*slot != Impl::kUnknown) return *slot;
    std::uint32_t glyph = FT_Get_Char_Index(_impl->face, c);
    const bool blank = c == ' ' || c == 0x3000 || c == 0xA0 || c == '\t';
    // Some faces map characters they do not draw to empty glyphs: only an outline counts.
    if (glyph && !blank && FT_Load_Glyph(_impl->face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0 &&
        _impl->face->glyph->format == FT_GLYPH_FORMAT_OUTLINE && _impl->face->glyph->outline.n_contours == 0)
        glyph = 0;
    *slot = glyph;
    return glyph;
}

void Font::Shape(std::u32string_view text, std::size_t offset, std::size_t length, float size, std::vector<ShapedGlyph>& out) {
    out.clear();
    if (offset >= text.size() || length == 0) return;
    length = std::min(length, text.size() - offset);
    // A character shaped alone always gives the same glyph (a run of one is common where the
    // fallback font takes turns with the main one): kept per character, in font units.
    const char32_t single = length == 1 ? text[offset] : 0;
    Impl::SingleShape* cached = nullptr;
    if (length == 1 && single < 0x110000) {
        auto& page = _impl->singlePages[static_cast<std::size_t>(single) >> 8];
        if (!page) page = std::make_unique<std::array<Impl::SingleShape, 256>>();
        cached = &(*page)[single & 0xFF];
        if (cached->known) {
            const float k = size / _impl->unitsPerEm;
            out.push_back({cached->glyph, 0, cached->advance * k, {cached->offset.x * k, cached->offset.y * k}});
            return;
        }
    }
    if (!_impl->buffer) _impl->buffer = hb_buffer_create();
    hb_buffer_t* buffer = _impl->buffer;
    hb_buffer_clear_contents(buffer);
    // The run alone, without the text around it as context: what is shaped together is one
    // font's run, and the context only costs time (a tenth of a layout of short runs).
    hb_buffer_add_utf32(buffer, reinterpret_cast<const std::uint32_t*>(text.data() + offset), static_cast<int>(length), 0,
                        static_cast<int>(length));
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(_impl->hbFont, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
    const float k = size / _impl->unitsPerEm;
    out.resize(count);
    for (unsigned i = 0; i < count; ++i)
        out[i] = {info[i].codepoint, info[i].cluster, pos[i].x_advance * k,
                  {pos[i].x_offset * k, pos[i].y_offset * k}};
    if (cached && count == 1)
        *cached = {info[0].codepoint, static_cast<float>(pos[0].x_advance),
                   {static_cast<float>(pos[0].x_offset), static_cast<float>(pos[0].y_offset)}, true};
}

GlyphBitmap Font::Rasterize(std::uint32_t glyph, int pixelSize, bool emboldened) {
    GlyphBitmap out;
    FT_Face face = _impl->face;
    if (_impl->currentPixelSize != pixelSize) {
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));
        _impl->currentPixelSize = pixelSize;
    }
    if (FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return out;
    if (emboldened && face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) FT_Outline_Embolden(&face->glyph->outline, pixelSize * 2);
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return out;
    const FT_Bitmap& bm = face->glyph->bitmap;
    out.width = static_cast<int>(bm.width);
    out.height = static_cast<int>(bm.rows);
    out.left = face->glyph->bitmap_left;
    out.top = face->glyph->bitmap_top;
    out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) out.pixels[y * out.width + x] = bm.buffer[y * bm.pitch + x];
    return out;
}

}  // namespace Engine::UI
