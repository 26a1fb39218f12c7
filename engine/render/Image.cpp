// PNG reading and writing through libpng's simplified interface.
#include "engine/render/Image.h"

#include <png.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace Engine {

namespace {
void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}
}  // namespace

bool Image::WritePng(const std::filesystem::path& file, std::string* error) const {
    if (Empty() || pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        SetError(error, "Cannot write '" + file.string() + "': the picture has no pixels or a wrong size");
        return false;
    }
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(width);
    png.height = static_cast<png_uint_32>(height);
    png.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&png, file.c_str(), 0, pixels.data(), 0, nullptr)) {
        SetError(error, "Cannot write '" + file.string() + "': " + png.message);
        return false;
    }
    return true;
}

std::optional<Image> Image::DecodePng(const std::uint8_t* data, std::size_t size, std::string* error) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, data, size)) {
        SetError(error, std::string("not a PNG: ") + png.message);
        return std::nullopt;
    }
    png.format = PNG_FORMAT_RGBA;
    Image image;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    // Refuse pictures too large to be content before allocating for them.
    if (image.width <= 0 || image.height <= 0 || image.width > MaxSide || image.height > MaxSide) {
        png_image_free(&png);
        SetError(error, "a PNG of " + std::to_string(png.width) + "x" + std::to_string(png.height) + " pixels is out of range");
        return std::nullopt;
    }
    image.pixels.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr)) {
        SetError(error, std::string("a damaged PNG: ") + png.message);
        png_image_free(&png);
        return std::nullopt;
    }
    return image;
}

std::optional<Image> Image::ReadPng(const std::filesystem::path& file, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        SetError(error, "Cannot read '" + file.string() + "'");
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string reason;
    auto image = DecodePng(bytes.data(), bytes.size(), &reason);
    if (!image) SetError(error, "Cannot read '" + file.string() + "': " + reason);
    return image;
}

}  // namespace Engine
