// Draws a world-space canvas where its node stands: the canvas's 2D list becomes a mesh in
// the node's XY plane (canvas units scaled down by PixelsPerUnit, centred on the node),
// one unlit, blended sub-mesh per texture, so the renderer draws it with the 3D view,
// after the opaque objects and hidden by what stands in front. The canvas adds this
// renderer itself when it is switched to world space.
#pragma once

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/resources/Mesh.h"

#include <memory>
#include <vector>

namespace Engine::UI {

class WorldCanvasRenderer : public MeshRenderer {
public:
    // Canvas units to a world unit.
    float PixelsPerUnit = 100;

    // The canvas's list as a mesh, made again whenever the list or a glyph page changed;
    // nullptr when the node has no world-space canvas.
    const Mesh* GetMesh() const override;

private:
    mutable std::shared_ptr<Mesh> _mesh;
    mutable int _builtFrom = -1;      // the canvas's build count the mesh was made from
    mutable float _builtScale = 0;
    mutable std::vector<std::pair<const Texture*, std::uint64_t>> _textures;  // with their versions
};

}  // namespace Engine::UI
