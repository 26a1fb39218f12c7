#include "engine/ui/CoverageTextures.h"

#include <unordered_map>

namespace Engine::UI {

namespace {

struct Mirror {
    std::shared_ptr<Texture> colour;
    std::uint64_t version = 0;
};

// Keyed by the page's GPU identity, which no later texture reuses.
std::unordered_map<std::uint64_t, Mirror>& Mirrors() {
    static std::unordered_map<std::uint64_t, Mirror> mirrors;
    return mirrors;
}

}  // namespace

std::shared_ptr<Texture> CoverageTextures::AsColour(const Texture& texture) {
    if (texture.Format() == TextureFormat::RGBA8)
        return std::shared_ptr<Texture>(std::shared_ptr<Texture>(), const_cast<Texture*>(&texture));
    Mirror& mirror = Mirrors()[texture.GpuId()];
    if (!mirror.colour) {
        mirror.colour = std::make_shared<Texture>(texture.Width(), texture.Height(), TextureFormat::RGBA8);
        mirror.colour->filter = texture.filter;
        mirror.colour->wrap = texture.wrap;
    }
    if (mirror.version != texture.Version()) {
        const std::vector<std::uint8_t>& coverage = texture.Pixels();
        std::vector<std::uint8_t>& pixels = mirror.colour->Pixels();
        pixels.resize(coverage.size() * 4);
        for (std::size_t i = 0; i < coverage.size(); ++i) {
            pixels[i * 4 + 0] = pixels[i * 4 + 1] = pixels[i * 4 + 2] = 255;
            pixels[i * 4 + 3] = coverage[i];
        }
        mirror.colour->MarkChanged();
        mirror.version = texture.Version();
    }
    return mirror.colour;
}

std::size_t CoverageTextures::MirrorCount() { return Mirrors().size(); }

}  // namespace Engine::UI
