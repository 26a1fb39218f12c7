// A picture in the world: one textured quad of the node, unlit and blended, so it is drawn
// after the opaque objects and hidden behind what stands in front of it. The quad faces
// along the node's forward axis (seen from behind the node, as a camera with the node's
// rotation sees it), or turns to face the main camera whatever the node's rotation.
#pragma once

#include "engine/math/Math.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/resources/Mesh.h"

#include <memory>

namespace Engine {

enum class eSpriteFacing {
    // In the node's XY plane, its front towards -Z (a camera turned like the node sees it).
    NodeForward,
    // Towards the main camera, turned as the camera is; the node's rotation is ignored.
    Billboard,
};

class SpriteRenderer : public MeshRenderer {
public:
    // Straight alpha; none draws a plain quad of Color.
    std::shared_ptr<Texture> Picture;
    Color Tint = Color::White();
    // World units; (0, 0) takes the picture's size in pixels divided by PixelsPerUnit.
    Vector2 Size{0, 0};
    float PixelsPerUnit = 100;
    // The point of the quad at the node's position, (0, 0) lower left to (1, 1) upper right.
    Vector2 Pivot{0.5f, 0.5f};
    eSpriteFacing Facing = eSpriteFacing::NodeForward;

    // The quad as it is drawn now (made again when a field, the node or the camera moved).
    const Mesh* GetMesh() const override;
    // The size the quad has with these fields, in world units.
    Vector2 QuadSize() const;

private:
    struct Shape {
        std::shared_ptr<Texture> picture;
        Color tint;
        Vector2 size, pivot;
        Quaternion turn;
        bool operator==(const Shape&) const = default;
    };
    // The quad and material made from the last shape; the renderer reads them each frame.
    mutable std::shared_ptr<Mesh> _mesh;
    mutable std::shared_ptr<Material> _material;
    mutable Shape _shape;
};

}  // namespace Engine
