#include "engine/ui/TextMesh.h"

#include "engine/ui/CoverageTextures.h"
#include "engine/ui/GlyphAtlas.h"

#include <algorithm>
#include <cmath>

namespace Engine::UI {

TextMesh MakeTextMesh(std::string_view text, const TextSettings& settings, float pixelsPerUnit) {
    TextSettings s = settings;
    s.horizontalOverflow = eHorizontalOverflow::Overflow;
    s.verticalOverflow = eVerticalOverflow::Overflow;
    s.bestFit = false;
    const float k = pixelsPerUnit > 0 ? 1.0f / pixelsPerUnit : 0.01f;
    const TextLayoutResult layout = TextGenerator::Layout(text, s, Rect{});

    TextMesh out;
    out.mesh = std::make_shared<Mesh>();
    out.size = layout.size * k;
    Mesh& mesh = *out.mesh;
    GlyphAtlas& atlas = GlyphAtlas::Shared();
    // Quads grouped by page: one sub-mesh and one material each.
    std::vector<const Texture*> pages;
    std::vector<std::vector<std::uint32_t>> indices;
    for (const PlacedGlyph& g : layout.glyphs) {
        const int pixels = std::max(1, static_cast<int>(std::lround(g.size)));
        const AtlasGlyph& a = atlas.Get(g.font, g.font ? g.glyph : GlyphAtlas::TofuGlyph, pixels, g.syntheticBold);
        if (a.empty || !a.page) continue;
        auto page = std::find(pages.begin(), pages.end(), a.page);
        if (page == pages.end()) {
            pages.push_back(a.page);
            indices.emplace_back();
            page = pages.end() - 1;
        }
        const Vector2 lo = g.pen + a.bearing, hi = lo + a.size;
        Vector2 corners[4] = {lo, {lo.x, hi.y}, hi, {hi.x, lo.y}};
        if (g.italic)  // the interface's slant: about 12 degrees about the baseline
            for (Vector2& c : corners) c.x += (c.y - g.pen.y) * 0.21f;
        const Vector2 uvs[4] = {a.uvMin, {a.uvMin.x, a.uvMax.y}, a.uvMax, {a.uvMax.x, a.uvMin.y}};
        const auto base = static_cast<std::uint32_t>(mesh.positions.size());
        for (int i = 0; i < 4; ++i) {
            mesh.positions.emplace_back(corners[i] * k, 0.0f);
            mesh.uvs.push_back(uvs[i]);
            mesh.colors.push_back(g.color);
            mesh.normals.emplace_back(0, 0, -1);
        }
        // Clockwise seen from -Z: the renderer's front faces.
        for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices[page - pages.begin()].push_back(base + i);
    }
    for (std::size_t p = 0; p < pages.size(); ++p) {
        mesh.subMeshes.push_back({static_cast<std::uint32_t>(mesh.indices.size()), static_cast<std::uint32_t>(indices[p].size())});
        mesh.indices.insert(mesh.indices.end(), indices[p].begin(), indices[p].end());
        auto material = std::make_shared<Material>();
        material->Shader = eShaderKind::Unlit;
        material->AlphaBlended = true;
        material->MainTexture = CoverageTextures::AsColour(*pages[p]);
        out.materials.push_back(std::move(material));
    }
    mesh.MarkChanged();
    return out;
}

}  // namespace Engine::UI
