// Pixels as the renderer samples them: sprites and pictures (RGBA8), glyph atlas pages
// (R8, alpha only). The pixels stay on the CPU; the device uploads what changed since it
// last looked (the version and the dirty rectangle), so an atlas can grow glyph by glyph.
#pragma once

#include "engine/math/Math.h"
#include "engine/resources/Asset.h"
#include "engine/resources/GpuResourceId.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class TextureFormat { RGBA8, R8 };
enum class TextureFilter { Linear, Nearest };
enum class TextureWrap { Clamp, Repeat };

// A rectangle of whole pixels, origin at the bottom left.
struct RectInt {
    int x = 0, y = 0, width = 0, height = 0;
    bool Empty() const { return width <= 0 || height <= 0; }
    bool operator==(const RectInt&) const = default;
};

class Texture : public Asset {
public:
    // The largest picture file read as a texture, on either side: 256 MiB of pixels, and
    // what every GL ES 3.0 device takes. A few bytes of PNG can declare far more.
    static constexpr int MaxSide = 8192;

    Texture() = default;
    Texture(int width, int height, TextureFormat format);

    int Width() const { return _width; }
    int Height() const { return _height; }
    TextureFormat Format() const { return _format; }
    int BytesPerPixel() const { return _format == TextureFormat::RGBA8 ? 4 : 1; }

    // Rows from the top, as pictures are stored; the device flips as it uploads.
    std::vector<std::uint8_t>& Pixels() { return _pixels; }
    const std::vector<std::uint8_t>& Pixels() const { return _pixels; }

    TextureFilter filter = TextureFilter::Linear;
    TextureWrap wrap = TextureWrap::Clamp;

    // Marks a region as changed (the whole texture when it is empty).
    void MarkChanged(RectInt region = {});
    std::uint64_t Version() const { return _version; }
    // The union of regions changed since the device last took it; the device clears it.
    RectInt TakeDirtyRegion();
    // Identity of this texture's GPU copy.
    std::uint64_t GpuId() const { return _gpuId.Value(); }

    // A picture file's pixels as RGBA8; ResourceError naming the path when it is not one
    // or is larger than MaxSide (checked from its header, before its pixels are decoded).
    // `kind` starts the messages ("Sprite" for the interface's pictures).
    static std::shared_ptr<Texture> Decode(const std::vector<std::uint8_t>& bytes, const std::string& path,
                                           std::string_view kind = "Texture");

private:
    GpuResourceId _gpuId;
    int _width = 0, _height = 0;
    TextureFormat _format = TextureFormat::RGBA8;
    std::vector<std::uint8_t> _pixels;
    std::uint64_t _version = 1;
    RectInt _dirty;
};

}  // namespace Engine
