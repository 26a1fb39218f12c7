// The renderer's pictures of small scenes against reference PNGs, and the rules behind
// them: outlines, the grey-scale effect, blending, 2D lists, fog, materials shared and copied,
// culling, and the same picture from the same scene.
#include "engine/render/Renderer.h"

#include "engine/base/Log.h"
#include "engine/render/GrayscaleEffect.h"
#include "engine/render/Outline.h"
#include "tests/support/ImageCompare.h"
#include "tests/support/RenderScenes.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Engine;
using namespace TestSupport;

namespace {

// llvmpipe gives the same pixels across thread counts; the tolerance absorbs rounding
// differences between Mesa builds, and a few edge pixels may flip.
constexpr int kTolerance = 3;
constexpr int kAllowedPixels = 40;
constexpr Vector2Int kSize{320, 180};

Color32 ToColor32(Color c) {
    auto b = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

// A 2D list: a rounded-looking paper panel, an ink bar clipped to half its width, and a
// coverage texture (as glyph pages are) drawn in hint orange.
struct PanelList {
    DrawList2D list;
    Texture coverage{16, 16, TextureFormat::R8};

    PanelList() {
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const float dx = x - 7.5f, dy = y - 7.5f;
                coverage.Pixels()[static_cast<std::size_t>(y * 16 + x)] = dx * dx + dy * dy < 49 ? 255 : 0;
            }
        coverage.filter = TextureFilter::Nearest;
        Quad({20, 20, 140, 60}, Hex(0xFFFDF8), nullptr, {});
        Quad({30, 30, 120, 12}, Hex(0x26242E), nullptr, {30, 20, 60, 60});
        Quad({30, 48, 24, 24}, Hex(0xE69F00), &coverage, {});
        list.sortingOrder = 1;
    }

    void Quad(Vector4 r, Color c, const Texture* texture, RectInt clip) {
        const auto base = static_cast<std::uint32_t>(list.vertices.size());
        const Color32 c32 = ToColor32(c);
        list.vertices.push_back({{r.x, r.y}, {0, 0}, c32});
        list.vertices.push_back({{r.x + r.z, r.y}, {1, 0}, c32});
        list.vertices.push_back({{r.x + r.z, r.y + r.w}, {1, 1}, c32});
        list.vertices.push_back({{r.x, r.y + r.w}, {0, 1}, c32});
        const auto first = static_cast<std::uint32_t>(list.indices.size());
        for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) list.indices.push_back(base + i);
        list.commands.push_back({texture, clip, first, 6});
    }
};

struct PictureCase {
    const char* name;
    std::function<void(HeadlessEngine&)> build;
};

class RendererPictures : public ::testing::TestWithParam<PictureCase> {};

TEST_P(RendererPictures, MatchesReference) {
    HeadlessEngine h(kSize);
    ASSERT_TRUE(h.platform->Ok());
    AddCameraAndLight();
    AddStillLife();
    PanelList panel;
    GetParam().build(h);
    if (std::string(GetParam().name) == "draw-list") h.Renderer().Submit(panel.list);
    h.engine->Step();
    EXPECT_EQ(MatchReference(h.Renderer().ReadFrame(), GetParam().name, kTolerance, kAllowedPixels), "");
}

Node* Find(const char* name) {
    for (Node* n : World::Current()->RootNodes())
        if (n->Name() == name) return n;
    return nullptr;
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, RendererPictures,
    ::testing::Values(
        PictureCase{"still-life", [](HeadlessEngine&) {}},
        // The berry cube stands behind the violet one from this side: its stroke shows
        // through the violet cube.
        PictureCase{"outline",
                    [](HeadlessEngine&) {
                        Node* cam = Camera::Main()->GetNode();
                        cam->SetLocalPosition({3.5f, 2.5f, 6});
                        cam->LookAt(Vector3{0, 0.5f, 0});
                        Find("Berry")->AddComponent<Outline>();
                    }},
        PictureCase{"grayscale", [](HeadlessEngine&) { Camera::Main()->GetNode()->AddComponent<GrayscaleEffect>()->Amount = 1; }},
        PictureCase{"grayscale-half", [](HeadlessEngine&) { Camera::Main()->GetNode()->AddComponent<GrayscaleEffect>()->Amount = 0.5f; }},
        PictureCase{"blended",
                    [](HeadlessEngine&) {
                        auto glass = LitMaterial(Hex(0x2E9C9A));
                        glass->MainColor.a = 0.5f;
                        glass->AlphaBlended = true;
                        glass->RimLight = true;
                        AddShape("Glass", Mesh::MakeCube(), glass, {-0.6f, 0.6f, -2.2f}, {1.2f, 1.2f, 0.3f});
                    }},
        PictureCase{"draw-list", [](HeadlessEngine&) {}},
        // The art direction's fog: to the sky colour from 60 % of the depth; the far end of
        // the ground and the violet cube behind read paler.
        PictureCase{"fog",
                    [](HeadlessEngine&) {
                        Camera* camera = Camera::Main();
                        camera->FarClipPlane = 14;
                        camera->Fog = true;
                        camera->FogColor = camera->BackgroundColor;
                        camera->FogStart = 0.6f;
                    }},
        PictureCase{"unlit-viewport",
                    [](HeadlessEngine&) {
                        Camera* main = Camera::Main();
                        main->Rect = {0, 0, 0.5f, 1};
                        Node* n = Node::Create("Side Camera");
                        n->SetLocalPosition({0, 8, 0.01f});
                        n->LookAt(Vector3{0, 0, 0});
                        auto* side = n->AddComponent<Camera>();
                        side->Rect = {0.5f, 0, 0.5f, 1};
                        side->Orthographic = true;
                        side->OrthographicSize = 3;
                        side->Depth = 1;
                        side->BackgroundColor = Hex(0xF5EBD7);
                        auto flat = std::make_shared<Material>(*Find("Violet")->GetComponent<MeshRenderer>()->GetSharedMaterial());
                        flat->Shader = eShaderKind::Unlit;
                        Find("Violet")->GetComponent<MeshRenderer>()->SetSharedMaterial(flat);
                    }}),
    [](const ::testing::TestParamInfo<PictureCase>& info) {
        std::string n = info.param.name;
        std::replace(n.begin(), n.end(), '-', '_');
        return n;
    });

TEST(Renderer, SameSceneGivesTheSamePictureTwice) {
    Image first, second;
    for (Image* out : {&first, &second}) {
        HeadlessEngine h(kSize);
        AddCameraAndLight();
        AddStillLife();
        Find("Berry")->AddComponent<Outline>();
        h.engine->Step();
        h.engine->Step();
        *out = h.Renderer().ReadFrame();
    }
    ASSERT_FALSE(first.Empty());
    const ImageDifference d = CompareImages(first, second, 0);
    EXPECT_TRUE(d.sameSize);
    EXPECT_EQ(d.differingPixels, 0);
}

}  // namespace

TEST(Renderer, AGreyCameraOverPartOfTheScreenGreysItsOwnViewportOnly) {
    // Cleared, or starting from the colour view's pixels below it.
    for (const eCameraClearFlags clear : {eCameraClearFlags::SolidColor, eCameraClearFlags::DepthOnly}) {
        SCOPED_TRACE(static_cast<int>(clear));
        HeadlessEngine h(kSize);
        ASSERT_TRUE(h.platform->Ok());
        AddCameraAndLight();
        AddStillLife();
        // A second view of the room on the right half, drawn grey over the colour one.
        Node* n = Node::Create("Side Camera");
        n->SetLocalPosition({2, 4, -6});
        n->LookAt(Vector3{0, 0.5f, 0});
        auto* side = n->AddComponent<Camera>();
        side->Rect = {0.5f, 0, 0.5f, 1};
        side->Depth = 1;
        side->ClearFlags = clear;
        n->AddComponent<GrayscaleEffect>()->Amount = 1;
        h.engine->Step();
        const Image frame = h.Renderer().ReadFrame();
        int colouredLeft = 0, colouredRight = 0;
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x) {
                const Color32 c = frame.At(x, y);
                const bool coloured = std::abs(c.r - c.g) > 8 || std::abs(c.g - c.b) > 8;
                (x < frame.width / 2 ? colouredLeft : colouredRight) += coloured ? 1 : 0;
            }
        EXPECT_GT(colouredLeft, frame.width * frame.height / 4) << "the colour view keeps the left half";
        EXPECT_EQ(colouredRight, 0) << "the grey view fills the right half";
        EXPECT_FALSE(Near(frame.At(frame.width * 3 / 4, 5), frame.At(frame.width * 3 / 4, frame.height - 5), 4))
            << "and shows its own picture there (sky above, ground below), not a flat grey";
    }
}
