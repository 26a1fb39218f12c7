#include "engine/ui/Text.h"

#include "engine/reflect/Reflect.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/RectTransform.h"

#include <cmath>

namespace Engine::UI {

void Text::SetText(std::string text) {
    if (text == _text) return;
    _text = std::move(text);
    SetLayoutDirty();
}
void Text::SetFontSize(float size) { _fontSize = size; SetLayoutDirty(); }
void Text::SetLineSpacing(float spacing) { _lineSpacing = spacing; SetLayoutDirty(); }
void Text::SetAlignment(eTextAnchor alignment) { _alignment = alignment; SetVerticesDirty(); }
void Text::SetRichText(bool on) { _richText = on; SetLayoutDirty(); }
void Text::SetFontStyle(eFontStyle style) { _fontStyle = style; SetLayoutDirty(); }
void Text::SetOverflow(eHorizontalOverflow horizontal, eVerticalOverflow vertical) {
    _horizontalOverflow = horizontal;
    _verticalOverflow = vertical;
    SetLayoutDirty();
}
void Text::SetBestFit(bool on, float minSize, float maxSize) {
    _bestFit = on;
    _minSize = minSize;
    _maxSize = maxSize;
    SetLayoutDirty();
}
void Text::SetUnderline(std::size_t first, std::size_t end) {
    _underlineFirst = first;
    _underlineEnd = end;
    SetVerticesDirty();
}

TextSettings Text::Settings() const {
    TextSettings s;
    s.fontSize = _fontSize;
    s.lineSpacing = _lineSpacing;
    s.alignment = _alignment;
    s.richText = _richText;
    s.fontStyle = _fontStyle;
    s.horizontalOverflow = _horizontalOverflow;
    s.verticalOverflow = _verticalOverflow;
    s.bestFit = _bestFit;
    s.minSize = _minSize;
    s.maxSize = _maxSize;
    // The text's own colour goes into its mesh, so a colour tag replaces it (red in ink text
    // is red); the canvas then only tints and fades.
    s.color = GetColor();
    return s;
}

const TextLayoutResult& Text::LayoutNow() {
    const RectTransform* rt = GetRectTransform();
    _layout = TextGenerator::Layout(_text, Settings(), rt ? rt->GetRect() : Rect{});
    return _layout;
}

Vector2 Text::PreferredSize() {
    const RectTransform* rt = GetRectTransform();
    const float width = _horizontalOverflow == eHorizontalOverflow::Wrap && rt ? rt->GetRect().width : -1;
    return TextGenerator::PreferredSize(_text, Settings(), width);
}

void Text::OnPopulateMesh(std::vector<UIMeshPart>& parts, const Rect& rect, float scaleFactor) {
    _layout = TextGenerator::Layout(_text, Settings(), rect);
    GlyphAtlas& atlas = GlyphAtlas::Shared();
    auto partFor = [&](const Texture* texture) -> UIMeshPart& {
        for (UIMeshPart& p : parts)
            if (p.texture == texture) return p;
        UIMeshPart& p = parts.emplace_back();
        p.texture = texture;
        return p;
    };
    for (const PlacedGlyph& g : _layout.glyphs) {
        const int pixels = std::max(1, static_cast<int>(std::lround(g.size * scaleFactor)));
        const AtlasGlyph& a = atlas.Get(g.font, g.font ? g.glyph : GlyphAtlas::TofuGlyph, pixels, g.syntheticBold);
        if (a.empty) continue;
        const float k = 1.0f / scaleFactor;
        const Vector2 lo = g.pen + a.bearing * k, hi = lo + a.size * k;
        Vector2 corners[4] = {lo, {lo.x, hi.y}, hi, {hi.x, lo.y}};
        if (g.italic)  // a slant of about 12 degrees about the baseline
            for (Vector2& c : corners) c.x += (c.y - g.pen.y) * 0.21f;
        const Vector2 uvs[4] = {a.uvMin, {a.uvMin.x, a.uvMax.y}, a.uvMax, {a.uvMax.x, a.uvMin.y}};
        partFor(a.page).AddQuad(corners, uvs, ToColor32(g.color));
    }
    if (_underlineEnd > _underlineFirst && _underlineFirst < _layout.caretPositions.size()) {
        const std::size_t end = std::min(_underlineEnd, _layout.caretPositions.size() - 1);
        const Vector2 from = _layout.caretPositions[_underlineFirst], to = _layout.caretPositions[end];
        const float thick = std::max(2.0f, _layout.fontSize * 0.06f);
        const float y = from.y - _layout.fontSize * 0.12f;
        partFor(nullptr).AddQuad({from.x, y - thick}, {to.x, y}, {0, 0}, {0, 0}, {255, 255, 255, 255});
    }
}

TAMARISK_REFLECT_ENUM(eHorizontalOverflow, "Engine.UI.HorizontalWrapMode", Wrap, Overflow);
TAMARISK_REFLECT_ENUM(eVerticalOverflow, "Engine.UI.VerticalWrapMode", Truncate, Overflow);
TAMARISK_REFLECT_ENUM(eFontStyle, "Engine.UI.FontStyle", Normal, Bold, Italic, BoldAndItalic);

TAMARISK_REFLECT_CLASS(Text, "Engine.UI.Text") {
    using T = Text;
    type.Base<Graphic>()
        .Field("text", &T::_text)
        .Field("fontSize", &T::_fontSize)
        .Field("lineSpacing", &T::_lineSpacing)
        .Field("alignment", &T::_alignment)
        .Field("richText", &T::_richText)
        .Field("fontStyle", &T::_fontStyle)
        .Field("horizontalOverflow", &T::_horizontalOverflow)
        .Field("verticalOverflow", &T::_verticalOverflow)
        .Field("resizeTextForBestFit", &T::_bestFit)
        .Field("resizeTextMinSize", &T::_minSize)
        .Field("resizeTextMaxSize", &T::_maxSize);
}

}  // namespace Engine::UI
