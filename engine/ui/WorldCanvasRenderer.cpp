#include "engine/ui/WorldCanvasRenderer.h"

#include "engine/core/Node.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CoverageTextures.h"

#include <algorithm>

namespace Engine::UI {

const Mesh* WorldCanvasRenderer::GetMesh() const {
    Canvas* canvas = GetNode()->GetComponent<Canvas>();
    if (!canvas || !canvas->Enabled() || canvas->RenderMode() != eRenderMode::WorldSpace) return nullptr;
    const DrawList2D& list = canvas->GetDrawList();
    const bool pagesMoved = std::any_of(_textures.begin(), _textures.end(),
                                        [](const auto& t) { return t.first && t.first->Version() != t.second; });
    if (_mesh && _builtFrom == canvas->BuildCount() && _builtScale == PixelsPerUnit && !pagesMoved) return _mesh.get();
    _builtFrom = canvas->BuildCount();
    _builtScale = PixelsPerUnit;
    if (!_mesh) _mesh = std::make_shared<Mesh>();
    Mesh& mesh = *_mesh;
    mesh.positions.clear();
    mesh.uvs.clear();
    mesh.colors.clear();
    mesh.normals.clear();
    mesh.indices.clear();
    mesh.subMeshes.clear();
    _textures.clear();

    const Rect area = canvas->ScreenRect();
    const Vector2 centre = area.Center();
    const float k = PixelsPerUnit > 0 ? 1.0f / PixelsPerUnit : 0.01f;
    for (const Vertex2D& v : list.vertices) {
        mesh.positions.emplace_back((v.position - centre) * k, 0.0f);
        mesh.uvs.push_back(v.uv);
        mesh.colors.emplace_back(v.color.r / 255.0f, v.color.g / 255.0f, v.color.b / 255.0f, v.color.a / 255.0f);
        mesh.normals.emplace_back(0, 0, -1);
    }
    mesh.indices = list.indices;
    // Clip rectangles are not kept: a world-space canvas draws every command whole.
    std::vector<std::shared_ptr<Material>> materials;
    for (const DrawCommand2D& command : list.commands) {
        if (command.indexCount == 0) continue;
        mesh.subMeshes.push_back({command.firstIndex, command.indexCount});
        auto material = std::make_shared<Material>();
        material->Shader = eShaderKind::Unlit;
        material->AlphaBlended = true;
        if (command.texture) {
            material->MainTexture = CoverageTextures::AsColour(*command.texture);
            _textures.emplace_back(command.texture, command.texture->Version());
        }
        materials.push_back(std::move(material));
    }
    // An empty list draws nothing (a mesh without sub-meshes would draw every index once).
    if (materials.empty()) mesh.indices.clear();
    const_cast<WorldCanvasRenderer&>(*this).Materials = std::move(materials);
    mesh.MarkChanged();
    return _mesh.get();
}

TAMARISK_REFLECT_CLASS(WorldCanvasRenderer, "Engine.UI.WorldCanvasRenderer") {
    type.Base<MeshRenderer>().Field("pixelsPerUnit", &WorldCanvasRenderer::PixelsPerUnit);
}

}  // namespace Engine::UI
