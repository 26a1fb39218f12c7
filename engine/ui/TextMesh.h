// Text in the world: the interface's text layout (fonts, fallback, rich-text tags, lines)
// made into a mesh of glyph quads in the XY plane of a node, with one unlit, blended
// material per glyph page. Put the mesh on a MeshFilter and the materials on the
// MeshRenderer beside it; the text faces along the node's forward axis, like a sprite.
#pragma once

#include "engine/render/Material.h"
#include "engine/resources/Mesh.h"
#include "engine/ui/TextGenerator.h"

#include <memory>
#include <string_view>
#include <vector>

namespace Engine::UI {

struct TextMesh {
    std::shared_ptr<Mesh> mesh;
    // One per sub-mesh of the mesh, in order.
    std::vector<std::shared_ptr<Material>> materials;
    // The laid-out block in world units.
    Vector2 size{0, 0};
};

// Glyphs are rasterised at the settings' font size in pixels and placed at pixelsPerUnit
// pixels to a world unit. The settings' alignment places the block around the node's
// origin (MiddleCenter centres it; UpperLeft hangs it below and to the right); lines break
// only where the text has line feeds. Colours come from settings.color and colour tags.
TextMesh MakeTextMesh(std::string_view text, const TextSettings& settings, float pixelsPerUnit = 100);

}  // namespace Engine::UI
