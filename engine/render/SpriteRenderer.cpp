#include "engine/render/SpriteRenderer.h"

#include "engine/core/Node.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"

namespace Engine {

Vector2 SpriteRenderer::QuadSize() const {
    if (Size.x > 0 && Size.y > 0) return Size;
    if (!Picture || PixelsPerUnit <= 0) return Size;
    return Vector2(static_cast<float>(Picture->Width()), static_cast<float>(Picture->Height())) / PixelsPerUnit;
}

const Mesh* SpriteRenderer::GetMesh() const {
    Shape shape{Picture, Tint, QuadSize(), Pivot, Quaternion(1, 0, 0, 0)};
    if (Facing == eSpriteFacing::Billboard)
        if (const Camera* camera = Camera::Main())
            // The quad is laid out in the node's space: undo the node's turn, take the camera's.
            shape.turn = Math::Inverse(GetNode()->Rotation()) * camera->GetNode()->Rotation();
    if (_mesh && shape == _shape) return _mesh.get();
    _shape = shape;
    if (!_mesh) _mesh = std::make_shared<Mesh>();
    if (!_material) {
        _material = std::make_shared<Material>();
        _material->Shader = eShaderKind::Unlit;
        _material->AlphaBlended = true;
    }
    _material->MainTexture = shape.picture;
    _material->MainColor = shape.tint;
    auto& self = const_cast<SpriteRenderer&>(*this);
    if (self.Materials.empty() || self.Materials.front() != _material) self.Materials = {_material};

    const Vector2 lo = -shape.pivot * shape.size, hi = lo + shape.size;
    const Vector3 corners[4] = {{lo.x, lo.y, 0}, {lo.x, hi.y, 0}, {hi.x, hi.y, 0}, {hi.x, lo.y, 0}};
    Mesh& mesh = *_mesh;
    mesh.positions.clear();
    for (const Vector3& c : corners) mesh.positions.push_back(shape.turn * c);
    mesh.uvs = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    mesh.normals.assign(4, shape.turn * Vector3(0, 0, -1));
    mesh.colors.clear();
    // Clockwise seen from -Z: the renderer's front faces.
    mesh.indices = {0, 1, 2, 0, 2, 3};
    mesh.MarkChanged();
    return _mesh.get();
}

TAMARISK_REFLECT_ENUM(eSpriteFacing, "Engine.SpriteFacing", NodeForward, Billboard);

TAMARISK_REFLECT_CLASS(SpriteRenderer, "Engine.SpriteRenderer") {
    using T = SpriteRenderer;
    type.Base<MeshRenderer>()
        .Field("Picture", &T::Picture)
        .Field("Color", &T::Tint)
        .Field("Size", &T::Size)
        .Field("PixelsPerUnit", &T::PixelsPerUnit)
        .Field("Pivot", &T::Pivot)
        .Field("Facing", &T::Facing);
}

}  // namespace Engine
