#include "engine/ui/TextGenerator.h"

#include "engine/base/Utf8.h"
#include "engine/ui/Font.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

namespace Engine::UI {

namespace {

std::optional<Color> ParseColour(std::string_view v) {
    static const std::pair<std::string_view, Color> names[] = {
        {"black", {0, 0, 0, 1}},          {"white", {1, 1, 1, 1}},          {"red", {1, 0, 0, 1}},
        {"green", {0, 0.5f, 0, 1}},       {"lime", {0, 1, 0, 1}},           {"blue", {0, 0, 1, 1}},
        {"yellow", {1, 1, 0, 1}},         {"orange", {1, 0.647f, 0, 1}},    {"purple", {0.5f, 0, 0.5f, 1}},
        {"grey", {0.5f, 0.5f, 0.5f, 1}},  {"gray", {0.5f, 0.5f, 0.5f, 1}},  {"cyan", {0, 1, 1, 1}},
        {"magenta", {1, 0, 1, 1}},        {"brown", {0.647f, 0.165f, 0.165f, 1}}};
    for (const auto& [name, colour] : names)
        if (v == name) return colour;
    if (v.size() != 7 && v.size() != 9) return std::nullopt;
    if (v[0] != '#') return std::nullopt;
    unsigned value[4] = {0, 0, 0, 255};
    for (std::size_t i = 0; i + 1 < v.size(); i += 2) {
        const char* begin = v.data() + 1 + i;
        auto [end, error] = std::from_chars(begin, begin + 2, value[i / 2], 16);
        if (error != std::errc() || end != begin + 2) return std::nullopt;
    }
    return Color(value[0] / 255.0f, value[1] / 255.0f, value[2] / 255.0f, value[3] / 255.0f);
}

bool IsSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }

struct Shaped {
    Font* font = nullptr;
    std::uint32_t glyph = 0;
    float advance = 0;
    Vector2 offset{0, 0};
    bool syntheticBold = false;
};

struct Fonts {
    Font* regular = Font::Load(FontSettings::Current().regular);
    Font* bold = Font::Load(FontSettings::Current().bold);
    Font* fallback = Font::Load(FontSettings::Current().fallback);
    Font* fallbackBold = Font::Load(FontSettings::Current().fallbackBold);
    Font* Metrics() const { return regular ? regular : fallback; }
};

// The font that draws the character with an outline, and whether bold must be synthesised.
std::pair<Font*, bool> Choose(const Fonts& fonts, const StyledChar& ch) {
    const bool blank = IsSpace(ch.c);
    Font* order[2][2] = {{fonts.regular, fonts.fallback}, {fonts.bold, fonts.fallbackBold}};
    for (int i = 0; i < 2; ++i) {
        Font* styled = order[ch.bold ? 1 : 0][i];
        if (styled && (blank || styled->GlyphFor(ch.c))) return {styled, false};
        Font* plain = order[0][i];
        if (ch.bold && plain && (blank || plain->GlyphFor(ch.c))) return {plain, true};
    }
    return {nullptr, false};
}

std::vector<Shaped> ShapeAll(const Fonts& fonts, const std::vector<StyledChar>& chars, float scale) {
    // Each character's font once; runs of one font and size are shaped together, the whole
    // text given as their context.
    std::vector<std::pair<Font*, bool>> choice(chars.size());
    std::u32string text(chars.size(), U' ');
    for (std::size_t k = 0; k < chars.size(); ++k) {
        text[k] = chars[k].c;
        if (chars[k].c != '\n') choice[k] = Choose(fonts, chars[k]);
    }
    thread_local std::vector<ShapedGlyph> glyphs;
    std::vector<Shaped> out(chars.size());
    std::size_t i = 0;
    while (i < chars.size()) {
        if (chars[i].c == '\n') {
            ++i;
            continue;
        }
        auto [font, synthetic] = choice[i];
        const float size = chars[i].size * scale;
        std::size_t j = i + 1;
        while (j < chars.size() && chars[j].c != '\n' && chars[j].size == chars[i].size && choice[j] == choice[i]) ++j;
        if (!font) {
            for (std::size_t k = i; k < j; ++k) out[k] = {nullptr, 0, size * 0.6f, {0, 0}, false};
        } else {
            for (std::size_t k = i; k < j; ++k) out[k] = {font, 0, 0, {0, 0}, synthetic};
            // Each run alone, as a run of one font is shaped by itself anyway.
            font->Shape(text, i, j - i, size, glyphs);
            for (const ShapedGlyph& g : glyphs) {
                Shaped& s = out[i + std::min<std::size_t>(g.cluster, j - i - 1)];
                if (s.glyph == 0) {
                    s.glyph = g.glyph;
                    s.offset = g.offset;
                }
                s.advance += g.advance;
            }
            for (std::size_t k = i; k < j; ++k)
                if (IsSpace(chars[k].c) && out[k].advance <= 0) out[k].advance = size * 0.25f;
        }
        i = j;
    }
    return out;
}

TextLayoutResult LayoutAt(const std::vector<StyledChar>& chars, const TextSettings& s, const Rect& rect, float scale) {
    const Fonts fonts;
    TextLayoutResult r;
    r.chars = chars;
    r.fontSize = s.fontSize * scale;
    const std::vector<Shaped> shaped = ShapeAll(fonts, chars, scale);
    r.glyphs.reserve(chars.size());
    const bool wrap = s.horizontalOverflow == eHorizontalOverflow::Wrap && rect.width > 0;
    const std::size_t n = chars.size();

    // Greedy lines: break after the last space that fits; only a word wider than a whole line
    // is broken, between two of its characters (Hangul syllables or letters).
    std::vector<TextLine> lines;
    std::size_t start = 0;
    while (start <= n) {
        float x = 0;
        std::size_t i = start, lastBreak = std::string::npos, end = n, next = n + 1;
        for (; i < n; ++i) {
            if (chars[i].c == '\n') {
                end = i;
                next = i + 1;
                break;
            }
            if (wrap && !IsSpace(chars[i].c) && x + shaped[i].advance > rect.width + 1e-3f && i > start) {
                if (lastBreak != std::string::npos) {
                    end = lastBreak;
                    next = lastBreak;
                } else {
                    end = i;
                    next = i;
                }
                break;
            }
            x += shaped[i].advance;
            if (IsSpace(chars[i].c)) lastBreak = i + 1;
        }
        if (i >= n) {
            end = n;
            next = n + 1;
        }
        TextLine line{start, end, 0, 0, 0};
        float maxSize = 0;
        std::size_t trimmed = end;
        while (trimmed > start && IsSpace(chars[trimmed - 1].c)) --trimmed;
        for (std::size_t k = start; k < end; ++k) {
            if (k < trimmed) line.width += shaped[k].advance;
            maxSize = std::max(maxSize, chars[k].size * scale);
        }
        if (maxSize == 0) maxSize = s.fontSize * scale;
        const Font* metrics = fonts.Metrics();
        line.height = maxSize * (metrics ? metrics->LineHeight() : 1.2f) * s.lineSpacing;
        line.baseline = maxSize * (metrics ? metrics->Ascender() : 0.8f);  // below the line's top, for now
        lines.push_back(line);
        start = next;
    }

    // Lines that fit the height (all of them when overflowing).
    float blockHeight = 0;
    std::size_t shown = 0;
    for (const TextLine& l : lines) {
        if (s.verticalOverflow == eVerticalOverflow::Truncate && blockHeight + l.height > rect.height + 1e-3f) {
            r.truncated = true;
            break;
        }
        blockHeight += l.height;
        ++shown;
    }
    lines.resize(shown);
    const Vector2 align = AnchorFraction(s.alignment);
    float top = rect.Max().y - (rect.height - blockHeight) * (1 - align.y);
    float width = 0;
    r.caretPositions.assign(n + 1, Vector2(rect.x, top));
    for (TextLine& l : lines) {
        const float left = rect.x + (rect.width - l.width) * align.x;
        const float baseline = top - l.baseline;
        float x = left;
        for (std::size_t k = l.firstChar; k < l.endChar; ++k) {
            r.caretPositions[k] = {x, baseline};
            const Shaped& g = shaped[k];
            if (!IsSpace(chars[k].c))
                r.glyphs.push_back({g.font, g.font ? g.glyph : 0, chars[k].c, k, Vector2(x, baseline) + g.offset,
                                    chars[k].size * scale, chars[k].color, chars[k].bold, chars[k].italic, g.syntheticBold});
            x += g.advance;
        }
        r.caretPositions[l.endChar] = {x, baseline};
        l.baseline = baseline;
        width = std::max(width, l.width);
        top -= l.height;
    }
    r.lines = std::move(lines);
    r.size = {width, blockHeight};
    return r;
}

}  // namespace

std::vector<StyledChar> TextGenerator::Parse(std::string_view text, const TextSettings& settings) {
    std::vector<StyledChar> out;
    const bool boldBase = settings.fontStyle == eFontStyle::Bold || settings.fontStyle == eFontStyle::BoldAndItalic;
    const bool italicBase = settings.fontStyle == eFontStyle::Italic || settings.fontStyle == eFontStyle::BoldAndItalic;
    std::vector<Color> colours{settings.color};
    std::vector<float> sizes{settings.fontSize};
    int bold = 0, italic = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        if (settings.richText && text[at] == '<') {
            const std::size_t close = text.find('>', at + 1);
            if (close != std::string_view::npos && close - at < 64) {
                const std::string_view tag = text.substr(at + 1, close - at - 1);
                bool known = true;
                if (tag == "b") ++bold;
                else if (tag == "i") ++italic;
                else if (tag == "/b" && bold > 0) --bold;
                else if (tag == "/i" && italic > 0) --italic;
                else if (tag == "/color" && colours.size() > 1) colours.pop_back();
                else if (tag == "/size" && sizes.size() > 1) sizes.pop_back();
                else if (tag.starts_with("color=")) {
                    std::string_view v = tag.substr(6);
                    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
                    if (auto c = ParseColour(v)) colours.push_back(*c);
                    else known = false;
                } else if (tag.starts_with("size=")) {
                    float value = 0;
                    const std::string_view v = tag.substr(5);
                    auto [end, error] = std::from_chars(v.data(), v.data() + v.size(), value);
                    if (error == std::errc() && end == v.data() + v.size() && value > 0 && value <= 500) sizes.push_back(value);
                    else known = false;
                } else {
                    known = false;
                }
                if (known) {
                    at = close + 1;
                    continue;
                }
            }
        }
        const char32_t c = Utf8::Next(text, at);
        if (c == '\r') continue;
        out.push_back({c, colours.back(), boldBase || bold > 0, italicBase || italic > 0, sizes.back()});
    }
    return out;
}

TextLayoutResult TextGenerator::Layout(std::string_view text, const TextSettings& settings, const Rect& rect) {
    const auto chars = Parse(text, settings);
    if (!settings.bestFit || settings.fontSize <= 0) return LayoutAt(chars, settings, rect, 1.0f);
    // The largest whole size between the two that fits, found by halving.
    const float lo0 = std::max(1.0f, std::min(settings.minSize, settings.maxSize)), hi0 = std::max(settings.minSize, settings.maxSize);
    auto fits = [&](const TextLayoutResult& r) {
        return !r.truncated && r.size.x <= rect.width + 1e-3f && r.size.y <= rect.height + 1e-3f;
    };
    TextSettings strict = settings;
    strict.verticalOverflow = eVerticalOverflow::Truncate;
    int lo = static_cast<int>(std::floor(lo0)), hi = static_cast<int>(std::floor(hi0));
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (fits(LayoutAt(chars, strict, rect, mid / settings.fontSize))) lo = mid;
        else hi = mid - 1;
    }
    return LayoutAt(chars, settings, rect, lo / settings.fontSize);
}

Vector2 TextGenerator::PreferredSize(std::string_view text, const TextSettings& settings, float wrapWidth) {
    TextSettings s = settings;
    s.verticalOverflow = eVerticalOverflow::Overflow;
    s.bestFit = false;
    if (wrapWidth <= 0) s.horizontalOverflow = eHorizontalOverflow::Overflow;
    const Rect rect{0, -1e6f, wrapWidth > 0 ? wrapWidth : 1e6f, 1e6f};
    return Layout(text, s, rect).size;
}

}  // namespace Engine::UI
