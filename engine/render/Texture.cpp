// Textures: the dirty-region bookkeeping and the picture loader (PNG, JPEG through stb_image).
#include "engine/render/Texture.h"

#include "engine/reflect/Reflect.h"
#include "engine/resources/Resources.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <cstring>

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

std::shared_ptr<Texture> Texture::Decode(const std::vector<std::uint8_t>& bytes, const std::string& path,
                                         std::string_view kind) {
    const std::string what = std::string(kind) + " '" + path + "': ";
    // stb_image leaves no reason after some failures (an allocation it could not make).
    auto reason = [] {
        const char* text = stbi_failure_reason();
        return std::string(text && *text ? text : "no reason given");
    };
    int w = 0, h = 0, channels = 0;
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX) ||
        !stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels))
        throw ResourceError(what + "not a picture stb_image can read (" + reason() + ")");
    if (w <= 0 || h <= 0 || w > MaxSide || h > MaxSide)
        throw ResourceError(what + std::to_string(w) + "x" + std::to_string(h) +
                            " pixels is out of range (at most " + std::to_string(MaxSide) + "x" + std::to_string(MaxSide) + ")");
    stbi_uc* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!data) throw ResourceError(what + "damaged picture (" + reason() + ")");
    auto texture = std::make_shared<Texture>(w, h, TextureFormat::RGBA8);
    std::memcpy(texture->Pixels().data(), data, texture->Pixels().size());
    stbi_image_free(data);
    return texture;
}

namespace {
const bool s_textureLoader = [] {
    Resources::RegisterLoader<Texture>(AssetLoader{
        {".png", ".jpg", ".jpeg"},
        [](std::vector<std::uint8_t> bytes, const std::string& path) -> std::shared_ptr<Asset> {
            return Texture::Decode(bytes, path);
        },
        true});
    return true;
}();
}  // namespace

TAMARISK_REFLECT_CLASS(Texture, "Engine.Texture") { type.Base<Asset>(); }

}  // namespace Engine
