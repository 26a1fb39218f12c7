#include "engine/ui/Sprite.h"

#include "engine/reflect/Reflect.h"
#include "engine/resources/Resources.h"

#include <cstring>
#include <sstream>

namespace Engine::UI {

Sprite::Sprite(std::shared_ptr<Texture> texture, Rect region, Vector4 border)
    : _texture(std::move(texture)), _region(region), _border(border) {
    if (_region.Empty() && _texture)
        _region = {0, 0, static_cast<float>(_texture->Width()), static_cast<float>(_texture->Height())};
}

Vector2 Sprite::UvMin() const {
    if (!_texture || _texture->Width() <= 0 || _texture->Height() <= 0) return {0, 0};
    return _region.Min() / Vector2(_texture->Width(), _texture->Height());
}

Vector2 Sprite::UvMax() const {
    if (!_texture || _texture->Width() <= 0 || _texture->Height() <= 0) return {1, 1};
    return _region.Max() / Vector2(_texture->Width(), _texture->Height());
}

namespace {
std::uint32_t BigEndian(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

// The "nine-slice" tEXt chunk of a PNG, if any: "left bottom right top".
bool ReadNineSlice(const std::vector<std::uint8_t>& bytes, Vector4& border) {
    static const std::uint8_t signature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    if (bytes.size() < 8 || std::memcmp(bytes.data(), signature, 8) != 0) return false;
    std::size_t at = 8;
    while (at + 12 <= bytes.size()) {
        const std::uint32_t length = BigEndian(&bytes[at]);
        if (length > bytes.size() - at - 12) return false;
        const char* type = reinterpret_cast<const char*>(&bytes[at + 4]);
        if (std::memcmp(type, "tEXt", 4) == 0) {
            std::string text(reinterpret_cast<const char*>(&bytes[at + 8]), length);
            const auto nul = text.find('\0');
            if (nul != std::string::npos && text.substr(0, nul) == "nine-slice") {
                std::istringstream in(text.substr(nul + 1));
                Vector4 b;
                if (in >> b.x >> b.y >> b.z >> b.w && b.x >= 0 && b.y >= 0 && b.z >= 0 && b.w >= 0) {
                    border = b;
                    return true;
                }
                return false;
            }
        }
        if (std::memcmp(type, "IDAT", 4) == 0 || std::memcmp(type, "IEND", 4) == 0) return false;
        at += 12 + length;
    }
    return false;
}
}  // namespace

std::shared_ptr<Sprite> Sprite::FromPng(const std::vector<std::uint8_t>& bytes, const std::string& path) {
    // The texture loader's checks: the size from the header before any pixel is decoded.
    auto texture = Texture::Decode(bytes, path, "Sprite");
    Vector4 border{0, 0, 0, 0};
    ReadNineSlice(bytes, border);
    return std::make_shared<Sprite>(std::move(texture), Rect{}, border);
}

namespace {
const bool s_spriteLoader = [] {
    Resources::RegisterLoader<Sprite>(AssetLoader{
        {".png"},
        [](std::vector<std::uint8_t> bytes, const std::string& path) -> std::shared_ptr<Asset> {
            return Sprite::FromPng(bytes, path);
        },
        true});
    return true;
}();
}  // namespace

TAMARISK_REFLECT_CLASS(Sprite, "Engine.UI.Sprite") { type.Base<Asset>(); }

}  // namespace Engine::UI
