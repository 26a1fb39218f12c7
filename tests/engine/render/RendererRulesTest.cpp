// What the renderer decides before it draws: shared and per-renderer materials, what is
// culled (frustum, layers), draws grouped by material, effects switched between frames.
#include "engine/core/Layers.h"
#include "engine/render/GrayscaleEffect.h"
#include "engine/render/Outline.h"
#include "engine/render/Renderer.h"
#include "tests/support/RenderScenes.h"

#include <gtest/gtest.h>

using namespace Engine;
using namespace TestSupport;

namespace {

Color32 ToColor32(Color c) {
    auto b = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return {b(c.r), b(c.g), b(c.b), 255};
}

std::shared_ptr<Material> Unlit(unsigned rgb) {
    auto m = LitMaterial(Hex(rgb));
    m->Shader = eShaderKind::Unlit;
    return m;
}

TEST(RendererMaterials, SharedMaterialChangesEveryUserAndAnInstanceOnlyItsOwner) {
    HeadlessEngine h({160, 90});
    AddCameraAndLight({0, 0, -6}, {0, 0, 0});
    auto shared = Unlit(0x8D6CC4);
    Node* left = AddShape("Left", Mesh::MakeCube(), shared, {-1.5f, 0, 0});
    Node* right = AddShape("Right", Mesh::MakeCube(), shared, {1.5f, 0, 0});
    auto* leftRenderer = left->GetComponent<MeshRenderer>();
    auto* rightRenderer = right->GetComponent<MeshRenderer>();

    shared->MainColor = Hex(0xD2545A);  // both turn berry
    const std::shared_ptr<Material> own = rightRenderer->GetMaterial();
    EXPECT_NE(own, shared);
    EXPECT_EQ(rightRenderer->GetMaterial(), own);  // the same copy on the next call
    own->MainColor = Hex(0x2E9C9A);  // the right one alone turns lagoon
    EXPECT_EQ(leftRenderer->GetSharedMaterial(), shared);
    EXPECT_EQ(shared->MainColor, Hex(0xD2545A));

    h.engine->Step();
    const Image frame = h.Renderer().ReadFrame();
    EXPECT_TRUE(Near(PixelAt(frame, {-1.5f, 0, -0.5f}), ToColor32(Hex(0xD2545A))));
    EXPECT_TRUE(Near(PixelAt(frame, {1.5f, 0, -0.5f}), ToColor32(Hex(0x2E9C9A))));

    // Swapping the shared material at run time.
    leftRenderer->SetSharedMaterial(Unlit(0xE69F00));
    h.engine->Step();
    EXPECT_TRUE(Near(PixelAt(h.Renderer().ReadFrame(), {-1.5f, 0, -0.5f}), ToColor32(Hex(0xE69F00))));
}

TEST(RendererMaterials, ARendererWithoutMaterialsDrawsTheDefaultAndGetMaterialCopiesIt) {
    HeadlessEngine h({64, 64});
    Node* n = Node::Create("Bare");
    n->AddComponent<MeshFilter>()->SharedMesh = Mesh::MakeCube();
    auto* r = n->AddComponent<MeshRenderer>();
    const Mesh& mesh = *r->GetMesh();
    EXPECT_EQ(&r->MaterialFor(0, mesh), Material::Default().get());
    auto own = r->GetMaterial();
    EXPECT_NE(own, Material::Default());
    EXPECT_EQ(&r->MaterialFor(0, mesh), own.get());
    // A sub-mesh beyond the list takes the last material.
    EXPECT_EQ(&r->MaterialFor(3, mesh), own.get());
}

struct CullCase {
    const char* name;
    Vector3 position;
    int layer;
    std::uint32_t cameraMask;
    bool drawn;
};

class RendererCulling : public ::testing::TestWithParam<CullCase> {};

TEST_P(RendererCulling, DrawsWhatTheCameraSees) {
    const CullCase& c = GetParam();
    HeadlessEngine h({160, 90});
    Camera* camera = AddCameraAndLight({0, 0, -6}, {0, 0, 0});
    camera->CullingMask = c.cameraMask;
    Node* n = AddShape("Cube", Mesh::MakeCube(), Unlit(0xD2545A), c.position);
    n->SetLayer(c.layer);
    h.engine->Step();
    const RenderStats& s = h.Renderer().LastStats();
    EXPECT_EQ(s.visibleRenderers, c.drawn ? 1 : 0);
    EXPECT_EQ(s.gpu.drawCalls, c.drawn ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RendererCulling,
    ::testing::Values(CullCase{"in_view", {0, 0, 0}, 0, 0xFFFFFFFFu, true},
                      CullCase{"behind_the_camera", {0, 0, -12}, 0, 0xFFFFFFFFu, false},
                      CullCase{"far_to_the_side", {40, 0, 0}, 0, 0xFFFFFFFFu, false},
                      CullCase{"beyond_the_far_plane", {0, 0, 2000}, 0, 0xFFFFFFFFu, false},
                      CullCase{"half_out_of_view", {4.2f, 0, 0}, 0, 0xFFFFFFFFu, true},
                      CullCase{"layer_not_in_the_mask", {0, 0, 0}, 3, ~(1u << 3), false},
                      CullCase{"layer_in_the_mask", {0, 0, 0}, 3, 1u << 3, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RendererBatching, DrawsOfOneMaterialAreGroupedWhateverTheOrderOfTheScene) {
    HeadlessEngine h({160, 90});
    AddCameraAndLight({0, 6, -12}, {0, 0, 0});
    auto cube = Mesh::MakeCube();
    std::shared_ptr<Material> materials[3] = {LitMaterial(Hex(0xD2545A)), LitMaterial(Hex(0x6AAA4B)), LitMaterial(Hex(0x8D6CC4))};
    for (int i = 0; i < 24; ++i)
        AddShape("Cube", cube, materials[i % 3], {static_cast<float>(i % 6) - 2.5f, 0, static_cast<float>(i / 6)}, {0.5f, 0.5f, 0.5f});
    h.engine->Step();
    const GpuStats& gpu = h.Renderer().LastStats().gpu;
    EXPECT_EQ(gpu.drawCalls, 24);
    // One program, one mesh, one texture; the material's own state is set once per
    // group, so state changes stay well under one per draw.
    EXPECT_LT(gpu.stateChanges, 12);
}

TEST(RendererEffects, OutlineAndGreyScaleSwitchBetweenFrames) {
    HeadlessEngine h({200, 120});
    AddCameraAndLight({0, 0, -6}, {0, 0, 0});
    Node* cube = AddShape("Cube", Mesh::MakeCube(), Unlit(0xD2545A), {0, 0, 0});
    auto* outline = cube->AddComponent<Outline>();
    outline->OuterWidth = 0;
    outline->OutlineWidth = 6;
    outline->OutlineColor = Hex(0x0072B2);
    auto* grey = Camera::Main()->GetNode()->AddComponent<GrayscaleEffect>();
    grey->Amount = 1;
    grey->SetEnabled(false);

    // Just outside the cube's right face (x = 0.5) on the screen (the camera knows the
    // target's size once a frame has been drawn).
    auto ring = [&](const Image& f) {
        const Vector3 edge = Camera::Main()->WorldToScreenPoint({0.5f, 0, -0.5f});
        return f.At(static_cast<int>(edge.x) + 3, f.height - 1 - static_cast<int>(edge.y));
    };
    const Color32 selected = ToColor32(Hex(0x0072B2));

    h.engine->Step();
    Image frame = h.Renderer().ReadFrame();
    EXPECT_TRUE(Near(ring(frame), selected));
    EXPECT_EQ(h.Renderer().LastStats().outlines, 1);

    outline->SetEnabled(false);
    grey->SetEnabled(true);
    h.engine->Step();
    frame = h.Renderer().ReadFrame();
    EXPECT_FALSE(Near(ring(frame), selected));
    const Color32 middle = PixelAt(frame, {0, 0, -0.5f});
    EXPECT_EQ(middle.r, middle.g);
    EXPECT_EQ(middle.g, middle.b);

    grey->SetEnabled(false);
    h.engine->Step();
    EXPECT_TRUE(Near(PixelAt(h.Renderer().ReadFrame(), {0, 0, -0.5f}), ToColor32(Hex(0xD2545A))));
}

TEST(RendererEffects, OutlineShowsThroughWhatStandsInFront) {
    HeadlessEngine h({200, 120});
    AddCameraAndLight({0, 0, -6}, {0, 0, 0});
    Node* hidden = AddShape("Hidden", Mesh::MakeCube(), Unlit(0xD2545A), {0, 0, 2});
    AddShape("Wall", Mesh::MakeCube(), Unlit(0xF5EBD7), {0, 0, -1}, {6, 4, 0.2f});
    auto* outline = hidden->AddComponent<Outline>();
    outline->OuterWidth = 0;
    outline->OutlineColor = Hex(0x0072B2);
    h.engine->Step();
    const Image frame = h.Renderer().ReadFrame();
    // The hidden cube's silhouette stays the wall's colour; its ring is drawn on the wall.
    EXPECT_TRUE(Near(PixelAt(frame, {0, 0, 1.5f}), ToColor32(Hex(0xF5EBD7))));
    const Vector3 edge = Camera::Main()->WorldToScreenPoint({0.5f, 0, 1.5f});
    EXPECT_TRUE(Near(frame.At(static_cast<int>(edge.x) + 2, frame.height - 1 - static_cast<int>(edge.y)), ToColor32(Hex(0x0072B2))));
}

TEST(RendererPlatforms, WithoutASurfaceNothingIsDrawnAndNothingFails) {
    Engine::Engine engine;  // NullPlatform
    AddCameraAndLight();
    AddStillLife();
    engine.Step();
    EXPECT_FALSE(engine.GetRenderer().HasDevice());
    EXPECT_TRUE(engine.GetRenderer().ReadFrame().Empty());
    EXPECT_EQ(engine.GetRenderer().LastStats().cameras, 0);
}

}  // namespace
