// A picture for the interface: a region of a texture and the nine-slice borders that keep
// its corners unstretched. Sprites load from PNG files; the borders come from a "nine-slice"
// text chunk in the PNG ("left bottom right top" in pixels), which our art script writes.
#pragma once

#include "engine/render/Texture.h"
#include "engine/resources/Asset.h"
#include "engine/ui/Rect.h"

#include <memory>

namespace Engine::UI {

class Sprite : public Asset {
public:
    Sprite() = default;
    // The whole texture, or a region of it (an atlas entry), in pixels from the bottom left.
    explicit Sprite(std::shared_ptr<Texture> texture, Rect region = {}, Vector4 border = {0, 0, 0, 0});

    const Texture* GetTexture() const { return _texture.get(); }
    const std::shared_ptr<Texture>& TexturePtr() const { return _texture; }
    const Rect& Region() const { return _region; }
    // Left, bottom, right, top, in pixels.
    const Vector4& Border() const { return _border; }
    void SetBorder(Vector4 border) { _border = border; }
    Vector2 Size() const { return _region.Size(); }
    // Texture coordinates of the region's corners.
    Vector2 UvMin() const;
    Vector2 UvMax() const;

    // A sprite from PNG bytes; ResourceError naming `path` when they do not decode.
    static std::shared_ptr<Sprite> FromPng(const std::vector<std::uint8_t>& bytes, const std::string& path);

private:
    std::shared_ptr<Texture> _texture;
    Rect _region;
    Vector4 _border{0, 0, 0, 0};
};

}  // namespace Engine::UI
