// An RGBA8 picture in memory, rows from the top: frames read back, reference pictures,
// and PNG files (written and read through libpng).
#pragma once

#include "engine/math/Math.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Engine {

struct Image {
    // The largest PNG read, on either side (its header is checked before its pixels).
    static constexpr int MaxSide = 8192;

    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4

    bool Empty() const { return width <= 0 || height <= 0; }
    Color32 At(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
    }

    // Writes a PNG; false with the reason in *error (naming the file) when it cannot.
    bool WritePng(const std::filesystem::path& file, std::string* error = nullptr) const;
    // Reads a PNG of any colour type as RGBA8; nothing, with the reason in *error.
    static std::optional<Image> ReadPng(const std::filesystem::path& file, std::string* error = nullptr);
    static std::optional<Image> DecodePng(const std::uint8_t* data, std::size_t size, std::string* error = nullptr);
};

}  // namespace Engine
