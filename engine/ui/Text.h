// A text on the interface: laid out by TextGenerator in the element's rectangle and drawn from
// the shared glyph atlas at the canvas's pixel size, so it stays sharp on every screen.
#pragma once

#include "engine/ui/Graphic.h"
#include "engine/ui/TextGenerator.h"

#include <string>
#include <utility>

namespace Engine::UI {

class Text : public Graphic {
public:
    const std::string& GetText() const { return _text; }
    void SetText(std::string text);
    float FontSize() const { return _fontSize; }
    void SetFontSize(float size);
    float LineSpacing() const { return _lineSpacing; }
    void SetLineSpacing(float spacing);
    eTextAnchor Alignment() const { return _alignment; }
    void SetAlignment(eTextAnchor alignment);
    bool RichText() const { return _richText; }
    void SetRichText(bool on);
    eFontStyle FontStyle() const { return _fontStyle; }
    void SetFontStyle(eFontStyle style);
    void SetOverflow(eHorizontalOverflow horizontal, eVerticalOverflow vertical);
    void SetBestFit(bool on, float minSize, float maxSize);

    // The layout of the last mesh build (carets, lines), in the element's own space.
    const TextLayoutResult& LastLayout() const { return _layout; }
    // Lays the text out now in the element's current rectangle.
    const TextLayoutResult& LayoutNow();
    // A line under characters [first, end) of the styled text (a text field's composition).
    void SetUnderline(std::size_t first, std::size_t end);
    std::pair<std::size_t, std::size_t> Underline() const { return {_underlineFirst, _underlineEnd}; }

    Vector2 PreferredSize() override;

    bool BakesOwnColor() const override { return true; }

protected:
    void OnColorChanged() override { SetVerticesDirty(); }
    void OnPopulateMesh(std::vector<UIMeshPart>& parts, const Rect& rect, float scaleFactor) override;

private:
    TAMARISK_REFLECT_FRIEND(Text);
    TextSettings Settings() const;
    std::string _text;
    float _fontSize = 54;
    float _lineSpacing = 1.0f;
    eTextAnchor _alignment = eTextAnchor::UpperLeft;
    bool _richText = true;
    eFontStyle _fontStyle = eFontStyle::Normal;
    eHorizontalOverflow _horizontalOverflow = eHorizontalOverflow::Wrap;
    eVerticalOverflow _verticalOverflow = eVerticalOverflow::Truncate;
    bool _bestFit = false;
    float _minSize = 20, _maxSize = 54;
    TextLayoutResult _layout;
    std::size_t _underlineFirst = 0, _underlineEnd = 0;
};

}  // namespace Engine::UI
