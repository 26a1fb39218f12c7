// Picture files that declare more pixels than they hold, made for the occasion in a fresh
// content root: the size in the header is refused before any pixel is decoded, by the
// texture and sprite loaders and by the PNG reader alike.
#include "engine/Engine.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Sprite.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

using namespace Engine;

namespace {

std::uint32_t Crc32(const std::string& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

std::string BigEndian(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

std::string Chunk(const std::string& type, const std::string& data) {
    return BigEndian(static_cast<std::uint32_t>(data.size())) + type + data + BigEndian(Crc32(type + data));
}

// A PNG whose header declares width x height RGBA pixels and whose data is one empty
// deflate block: a few dozen bytes.
std::string DeclaredPng(std::uint32_t width, std::uint32_t height) {
    const std::string header = BigEndian(width) + BigEndian(height) + std::string("\x08\x06\x00\x00\x00", 5);
    const std::string emptyDeflate("\x78\x9C\x03\x00\x00\x00\x00\x01", 8);
    return "\x89PNG\r\n\x1A\n" + Chunk("IHDR", header) + Chunk("IDAT", emptyDeflate) + Chunk("IEND", "");
}

}  // namespace

TEST(PictureBudget, DeclaredSizesPastTheLimitAreRefusedFromTheHeader) {
    TestSupport::TempFolder folder{"tamarisk-picture-budget"};
    Engine::Engine engine{EngineSettings{.contentRoot = folder.Path()}};
    struct Row {
        std::uint32_t width, height;
    };
    for (const Row& row : {Row{16000, 16000}, Row{8193, 1}, Row{1, 8193}, Row{9000, 9000}}) {
        const std::string size = std::to_string(row.width) + "x" + std::to_string(row.height);
        const auto file = folder.Path() / ("Huge" + size + ".png");
        std::ofstream(file, std::ios::binary) << DeclaredPng(row.width, row.height);
        try {
            engine.GetResources().LoadOrThrow<Texture>("Huge" + size);
            ADD_FAILURE() << size << " was decoded";
        } catch (const ResourceError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Texture 'Huge" + size + "': " + size + " pixels is out of range (at most 8192x8192)");
        }
        try {
            engine.GetResources().LoadOrThrow<UI::Sprite>("Huge" + size);
            ADD_FAILURE() << size << " was decoded as a sprite";
        } catch (const ResourceError& e) {
            EXPECT_EQ(std::string(e.what()), "Sprite 'Huge" + size + "': " + size + " pixels is out of range (at most 8192x8192)");
        }
        std::string error;
        EXPECT_FALSE(Image::ReadPng(file, &error));
        EXPECT_EQ(error, "Cannot read '" + file.string() + "': a PNG of " + size + " pixels is out of range") << size;
    }
    // Within the limit, the same few bytes are a damaged picture, with a reason.
    std::ofstream(folder.Path() / "Small.png", std::ios::binary) << DeclaredPng(64, 64);
    try {
        engine.GetResources().LoadOrThrow<Texture>("Small");
        ADD_FAILURE() << "a picture with no pixel data was decoded";
    } catch (const ResourceError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Texture 'Small': damaged picture (", 0), 0u) << e.what();
    }
}
