// The headless platform between frames: a resized surface and a lost context give the
// picture they should, with everything uploaded again after the loss; and edges, of the
// scene and of the interface alike, are smoothed by multisampling as far as it is asked for.
#include "backends/gl/HeadlessPlatform.h"

#include "engine/base/Log.h"
#include "engine/render/Outline.h"
#include "engine/render/Renderer.h"
#include "tests/support/ImageCompare.h"
#include "tests/support/RenderScenes.h"

#include <gtest/gtest.h>

using namespace Engine;
using namespace TestSupport;

namespace {

TEST(HeadlessPlatform, ResizeBetweenFramesRedrawsAtTheNewSize) {
    HeadlessEngine h({320, 180});
    ASSERT_TRUE(h.platform->Ok());
    AddCameraAndLight();
    AddStillLife();
    h.engine->Step();
    const Image before = h.Renderer().ReadFrame();
    h.platform->SetDrawableSize({160, 90});
    h.engine->Step();
    const Image small = h.Renderer().ReadFrame();
    EXPECT_EQ(small.width, 160);
    EXPECT_EQ(small.height, 90);
    EXPECT_EQ(Camera::Main()->TargetSize, Vector2Int(160, 90));
    h.platform->SetDrawableSize({320, 180});
    h.engine->Step();
    EXPECT_EQ(CompareImages(h.Renderer().ReadFrame(), before, 0).differingPixels, 0);
}

TEST(HeadlessPlatform, ALostContextIsReplacedAndTheSamePictureDrawn) {
    HeadlessEngine h({320, 180});
    AddCameraAndLight();
    AddStillLife();
    h.engine->Step();
    const Image before = h.Renderer().ReadFrame();
    LogCapture log;
    h.platform->LoseContext();
    EXPECT_EQ(h.platform->ContextGeneration(), 1u);
    h.engine->Step();
    const Image after = h.Renderer().ReadFrame();
    const ImageDifference d = CompareImages(after, before, 0);
    EXPECT_TRUE(d.sameSize);
    EXPECT_EQ(d.differingPixels, 0);
    // Meshes were uploaded again on the new context.
    EXPECT_GT(h.Renderer().LastStats().gpu.uploads, 0);
    ASSERT_FALSE(log.Lines(LogLevel::Warning).empty());
    EXPECT_NE(log.Lines(LogLevel::Warning).front().find("lost"), std::string::npos);
}

// A black square turned 20 degrees: with one sample a pixel is black or white; with four,
// the pixels its slanted edges cross take the shades between. The sample count is the
// platform's setting (0: none, as software-rasterised runs choose).
TEST(HeadlessPlatform, EdgesAreSmoothedByAsManySamplesAsAsked) {
    struct Case {
        int asked;
        int made;
        bool smooth;
    };
    for (const Case c : {Case{4, 4, true}, Case{0, 0, false}, Case{64, 4, true}}) {
        SCOPED_TRACE(c.asked);
        HeadlessEngine h({96, 96}, TAMARISK_CONTENT "/Resources", c.asked);
        ASSERT_TRUE(h.platform->Ok());
        // llvmpipe offers 4 at most.
        EXPECT_EQ(h.platform->Samples(), c.made);
        Camera* camera = AddCameraAndLight({0, 0, -4}, {0, 0, 0});
        camera->BackgroundColor = Color::White();
        auto ink = LitMaterial(Color::Black());
        ink->Shader = eShaderKind::Unlit;
        AddShape("Square", Mesh::MakeCube(), ink, {0, 0, 0}, {1.5f, 1.5f, 0.05f}, {0, 0, 20});
        h.engine->Step();
        const Image frame = h.Renderer().ReadFrame();
        int between = 0, black = 0;
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x) {
                const int v = frame.At(x, y).r;
                between += v > 16 && v < 240 ? 1 : 0;
                black += v <= 16 ? 1 : 0;
            }
        // The square's outline is some 4 x 45 pixels long; it covers a quarter of the frame.
        if (c.smooth) {
            EXPECT_GT(between, 100);
        } else {
            EXPECT_EQ(between, 0);
        }
        EXPECT_GT(black, 96 * 96 / 5);
    }
}

TEST(HeadlessPlatform, ReportsItsSurface) {
    Backends::HeadlessPlatform p({64, 32});
    ASSERT_TRUE(p.Ok());
    EXPECT_EQ(p.Name(), "headless");
    EXPECT_TRUE(p.HasSurface());
    EXPECT_EQ(p.GraphicsApi(), "gl");
    EXPECT_EQ(p.DrawableSize(), Vector2(64, 32));
}

}  // namespace
