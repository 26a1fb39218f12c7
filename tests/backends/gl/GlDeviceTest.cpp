// The GL device's own checks: in debug builds a call that raises a GL error is named in
// the log; textures upload only the rows that changed and still draw the whole picture.
#include "backends/gl/GlDevice.h"

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "tests/support/RenderScenes.h"

#include <gtest/gtest.h>

using namespace Engine;
using namespace TestSupport;

namespace {

// A quad over the whole target sampling the texture.
DrawList2D FullScreen(const Texture* texture, Vector2 size) {
    DrawList2D list;
    const Color32 white{255, 255, 255, 255};
    list.vertices = {{{0, 0}, {0, 0}, white}, {{size.x, 0}, {1, 0}, white}, {{size.x, size.y}, {1, 1}, white}, {{0, size.y}, {0, 1}, white}};
    list.indices = {0, 1, 2, 0, 2, 3};
    list.commands.push_back({texture, {}, 0, 6});
    return list;
}

#ifndef NDEBUG
TEST(GlDevice, AGlErrorIsLoggedWithTheCallThatRaisedIt) {
    HeadlessEngine h({32, 32});
    LogCapture log;
    // Wider than any texture llvmpipe takes (16384).
    Texture huge(16385, 1, TextureFormat::RGBA8);
    const DrawList2D list = FullScreen(&huge, {32, 32});
    h.Renderer().Submit(list);
    h.engine->Step();
    bool named = false;
    for (const auto& line : log.Lines(LogLevel::Error)) named = named || (line.find("[GlDevice] error") != std::string::npos && line.find("glTexImage2D") != std::string::npos);
    EXPECT_TRUE(named);
}
#endif

TEST(GlDevice, AChangedRegionOfATextureIsDrawnWithTheRest) {
    HeadlessEngine h({16, 16});
    Texture picture(16, 16, TextureFormat::RGBA8);
    picture.filter = TextureFilter::Nearest;
    std::fill(picture.Pixels().begin(), picture.Pixels().end(), 255);  // white
    const DrawList2D list = FullScreen(&picture, {16, 16});
    h.Renderer().Submit(list);
    h.engine->Step();
    EXPECT_EQ(h.Renderer().ReadFrame().At(4, 4), (Color32{255, 255, 255, 255}));
    // Rows 0..3 from the top turn berry: the region, counted from the bottom, is rows 12..15.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 16; ++x) {
            std::uint8_t* p = &picture.Pixels()[static_cast<std::size_t>((y * 16 + x) * 4)];
            p[0] = 210, p[1] = 84, p[2] = 90, p[3] = 255;
        }
    picture.MarkChanged({0, 12, 16, 4});
    h.Renderer().Submit(list);
    h.engine->Step();
    const Image frame = h.Renderer().ReadFrame();
    EXPECT_EQ(frame.At(4, 1), (Color32{210, 84, 90, 255}));
    EXPECT_EQ(frame.At(4, 10), (Color32{255, 255, 255, 255}));
    EXPECT_EQ(h.Renderer().LastStats().gpu.uploads, 1);
}

}  // namespace
