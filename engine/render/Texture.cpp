#include "engine/render/Texture.h"

#include <algorithm>

namespace Engine {

Texture::Texture(int width, int height, TextureFormat format)
    : _width(std::max(width, 0)), _height(std::max(height, 0)), _format(format) {
    _pixels.assign(static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height) * static_cast<std::size_t>(BytesPerPixel()), 0);
    _dirty = {0, 0, _width, _height};
}

void Texture::MarkChanged(RectInt region) {
    if (region.Empty()) region = {0, 0, _width, _height};
    if (_dirty.Empty()) {
        _dirty = region;
    } else {
        const int x0 = std::min(_dirty.x, region.x), y0 = std::min(_dirty.y, region.y);
        const int x1 = std::max(_dirty.x + _dirty.width, region.x + region.width);
        const int y1 = std::max(_dirty.y + _dirty.height, region.y + region.height);
        _dirty = {x0, y0, x1 - x0, y1 - y0};
    }
    ++_version;
}

RectInt Texture::TakeDirtyRegion() {
    RectInt r = _dirty;
    _dirty = {};
    return r;
}

}  // namespace Engine
