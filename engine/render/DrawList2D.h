// What the interface layer hands the renderer each frame: textured, coloured triangles in
// screen pixels (origin bottom left), cut into commands by texture and clip rectangle, in
// drawing order. The renderer draws them after the 3D cameras, in one pass per list.
// Colours and texture pixels are straight (not premultiplied) alpha; uv (0, 0) is the
// bottom-left corner of the picture, (1, 1) its top right.
#pragma once

#include "engine/math/Math.h"
#include "engine/render/Texture.h"

#include <cstdint>
#include <vector>

namespace Engine {

struct Vertex2D {
    Vector2 position{0, 0};  // screen pixels
    Vector2 uv{0, 0};
    Color32 color{255, 255, 255, 255};
};

struct DrawCommand2D {
    // Sampled texture; nullptr draws the vertex colour alone. An R8 texture is coverage
    // (glyphs): the vertex colour's alpha is multiplied by it.
    const Texture* texture = nullptr;
    // Scissor in screen pixels; empty means the whole target.
    RectInt clip;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

struct DrawList2D {
    std::vector<Vertex2D> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<DrawCommand2D> commands;
    // Canvases draw in this order (lower first) when there are several lists.
    int sortingOrder = 0;

    void Clear() {
        vertices.clear();
        indices.clear();
        commands.clear();
    }
};

}  // namespace Engine
