// Colour copies of coverage textures (the glyph pages, R8) for what draws them through the
// 3D path: its shaders multiply by a picture's colour, so a page is mirrored as white with
// the coverage as alpha. One copy per page, kept for the process and brought up to date
// when the page has changed since.
#pragma once

#include "engine/render/Texture.h"

#include <memory>

namespace Engine::UI {

class CoverageTextures {
public:
    // The RGBA texture to draw `texture` with: itself (shared without owning it) when it is
    // already RGBA, else its up-to-date mirror. Main thread only, like the atlas.
    static std::shared_ptr<Texture> AsColour(const Texture& texture);
    // How many mirrors exist (for tests).
    static std::size_t MirrorCount();
};

}  // namespace Engine::UI
