// Interface drawn in the world: a world-space canvas (a panel with a label), a 3D text mesh
// and a billboard sprite over the still life, drawn headless with the 3D view after the
// opaque objects and hidden where a cube stands in front. Compared with
// tests/engine/ui/pictures/world-hud.png (TAMARISK_UPDATE_REFERENCES=1 rewrites it).
#include "engine/core/Node.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Prefab.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CoverageTextures.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMesh.h"
#include "engine/ui/WorldCanvasRenderer.h"
#include "tests/support/ImageCompare.h"
#include "tests/support/RenderScenes.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Engine;
using namespace Engine::UI;
using namespace TestSupport;

namespace {

const std::filesystem::path kPictures = TAMARISK_SOURCE_DIR "/tests/engine/ui/pictures";

// A disc of the colour on a clear square: its corners must show what is behind it.
std::shared_ptr<Texture> Disc(int size, Color32 colour) {
    auto texture = std::make_shared<Texture>(size, size, TextureFormat::RGBA8);
    auto& pixels = texture->Pixels();
    const float r = size * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
            std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * size + x) * 4];
            p[0] = colour.r, p[1] = colour.g, p[2] = colour.b;
            p[3] = d < r - 1 ? 255 : 0;
        }
    texture->MarkChanged();
    return texture;
}

class WorldSpacePictures : public ::testing::Test {
protected:
    void SetUp() override {
        camera = AddCameraAndLight();
        AddStillLife();
        const Quaternion facing = camera->GetNode()->Rotation();

        // A panel behind the violet cube, so the cube hides part of it.
        panel = Node::Create("Panel");
        panel->SetPosition({1.0f, 1.3f, 2.6f});
        panel->SetRotation(facing);
        auto* canvas = panel->AddComponent<Canvas>();
        canvas->SetWorldSize({260, 90});
        canvas->SetRenderMode(eRenderMode::WorldSpace);
        Node* back = Node::Create("Back", panel);
        auto* backRect = back->AddComponent<RectTransform>();
        backRect->SetAnchorMin({0, 0});
        backRect->SetAnchorMax({1, 1});
        backRect->SetSizeDelta({0, 0});
        back->AddComponent<Engine::UI::Image>()->SetColor(Hex(0x3B6FB6));
        Node* label = Node::Create("Label", panel);
        auto* labelRect = label->AddComponent<RectTransform>();
        labelRect->SetAnchorMin({0, 0});
        labelRect->SetAnchorMax({1, 1});
        labelRect->SetSizeDelta({0, 0});
        auto* text = label->AddComponent<Text>();
        text->SetText("화석 3");
        text->SetFontSize(60);
        text->SetAlignment(eTextAnchor::MiddleCenter);
        text->SetColor(Hex(0xFFF4D6));

        // 3D text above the clay cube.
        TextSettings settings;
        settings.fontSize = 64;
        settings.alignment = eTextAnchor::MiddleCenter;
        settings.color = Hex(0x26242E);
        const TextMesh made = MakeTextMesh("공룡 <color=#D2545A>알</color>", settings, 100);
        words = Node::Create("Words");
        words->SetPosition({-1.6f, 1.55f, 0.5f});
        words->SetRotation(facing);
        words->AddComponent<MeshFilter>()->SharedMesh = made.mesh;
        words->AddComponent<MeshRenderer>()->Materials = made.materials;
        wordsSize = made.size;

        // A billboard sprite in front of the berry cube, its node turned away on purpose.
        Node* spot = Node::Create("Spot");
        spot->SetPosition({0.2f, 1.25f, -1.2f});
        spot->SetEulerAngles({0, 70, 30});
        sprite = spot->AddComponent<SpriteRenderer>();
        sprite->Picture = Disc(64, {250, 204, 60, 255});
        sprite->Size = {0.6f, 0.6f};
        sprite->Facing = eSpriteFacing::Billboard;
        h.engine->Step();
    }

    HeadlessEngine h{{480, 270}};
    Camera* camera = nullptr;
    Node* panel = nullptr;
    Node* words = nullptr;
    Vector2 wordsSize{0, 0};
    SpriteRenderer* sprite = nullptr;
};

TEST_F(WorldSpacePictures, PanelTextAndSpriteDrawInTheSceneBehindWhatStandsInFront) {
    ASSERT_TRUE(h.platform->Ok());
    h.engine->Step();
    const Engine::Image frame = h.Renderer().ReadFrame();
    ASSERT_FALSE(frame.Empty());

    // The panel's left part is in the open; its right part is behind the violet cube.
    EXPECT_TRUE(Near(PixelAt(frame, panel->Position() + camera->GetNode()->Right() * -1.1f), ToColor32(Hex(0x3B6FB6)), 10));
    const Color32 violetSide = PixelAt(frame, {1.6f, 0.9f, 1.2f - 0.6f});
    EXPECT_FALSE(Near(violetSide, ToColor32(Hex(0x3B6FB6)), 30)) << "the cube stands in front of the panel";
    // The sprite's disc shows its colour at the centre; its clear corner shows what is behind.
    const Vector3 spot = sprite->GetNode()->Position();
    EXPECT_TRUE(Near(PixelAt(frame, spot), {250, 204, 60, 255}, 10));
    EXPECT_FALSE(Near(PixelAt(frame, spot + (camera->GetNode()->Right() + camera->GetNode()->Up()) * 0.29f), {250, 204, 60, 255}, 40));
    EXPECT_EQ(MatchReferenceIn(kPictures, frame, "world-hud", 3, 60), "");
}

TEST(WorldSpaceCanvas, IsNoPartOfTheScreensInterfaceAndItsMeshFollowsItsList) {
    Engine::Engine engine;
    Node* screen = Node::Create("Screen");
    auto* overlay = screen->AddComponent<Canvas>();
    Node* panel = Node::Create("Panel", screen);
    auto* world = panel->AddComponent<Canvas>();
    world->SetWorldSize({200, 100});
    world->SetRenderMode(eRenderMode::WorldSpace);
    Node* back = Node::Create("Back", panel);
    back->AddComponent<RectTransform>()->SetAnchorMax({1, 1});
    back->GetComponent<RectTransform>()->SetAnchorMin({0, 0});
    back->GetComponent<RectTransform>()->SetSizeDelta({0, 0});
    back->AddComponent<Engine::UI::Image>();
    engine.Step();

    EXPECT_EQ(Canvas::AllCanvases(), std::vector<Canvas*>{overlay}) << "drawn in the scene, not over the screen";
    for (const CanvasElement& e : overlay->Elements()) EXPECT_NE(e.rect->GetNode(), back) << "the overlay does not lay it out";
    EXPECT_TRUE(overlay->GetDrawList().commands.empty());

    auto* renderer = panel->GetComponent<WorldCanvasRenderer>();
    ASSERT_NE(renderer, nullptr) << "switching to world space brings the renderer";
    const Mesh* mesh = renderer->GetMesh();
    ASSERT_NE(mesh, nullptr);
    // 200 x 100 canvas units at 100 to a world unit, centred on the node.
    EXPECT_EQ(mesh->GetBounds().Size(), Vector3(2, 1, 0));
    EXPECT_EQ(mesh->GetBounds().Center(), Vector3(0, 0, 0));
    ASSERT_EQ(renderer->Materials.size(), 1u);
    EXPECT_TRUE(renderer->Materials[0]->AlphaBlended);
    EXPECT_EQ(renderer->Materials[0]->Shader, eShaderKind::Unlit);
    EXPECT_EQ(renderer->GetMesh(), mesh) << "the same mesh while nothing changed";
    const std::uint64_t version = mesh->Version();
    EXPECT_EQ(renderer->GetMesh()->Version(), version);

    world->SetWorldSize({400, 100});
    EXPECT_EQ(renderer->GetMesh()->GetBounds().Size(), Vector3(4, 1, 0));
    back->SetActive(false);
    EXPECT_TRUE(renderer->GetMesh()->indices.empty()) << "nothing left to draw";
    world->SetRenderMode(eRenderMode::ScreenSpaceOverlay);
    EXPECT_EQ(renderer->GetMesh(), nullptr);
}

TEST(WorldSpaceCanvas, DocumentsMakeWorldPanelsAndSprites) {
    Engine::Engine engine{EngineSettings{.contentRoot = TAMARISK_CONTENT "/Resources"}};
    auto prefab = Prefab::Parse(R"({"root": {"name": "Sign", "children": [
      {"name": "Panel", "components": [{"type": "Engine.UI.Canvas", "fields": {"renderMode": "WorldSpace", "worldSize": [300, 120]}},
                                       {"type": "Engine.UI.WorldCanvasRenderer", "fields": {"pixelsPerUnit": 50}}]},
      {"name": "Chip", "components": [{"type": "Engine.SpriteRenderer", "fields": {
          "Picture": {"$asset": "01. Gui/Sprites/Chip"}, "Facing": "Billboard", "PixelsPerUnit": 200}}]}]}})",
                                "Tests/Sign", &engine.GetResources());
    Node* root = Instantiate(*prefab);
    ASSERT_NE(root, nullptr);
    Node* panel = root->Find("Panel");
    auto* canvas = panel->GetComponent<Canvas>();
    EXPECT_EQ(canvas->WorldSize(), Vector2(300, 120));
    EXPECT_EQ(panel->GetComponents<WorldCanvasRenderer>().size(), 1u) << "the document's own renderer, no second one";
    EXPECT_EQ(panel->GetComponent<WorldCanvasRenderer>()->PixelsPerUnit, 50);
    auto* chip = root->Find("Chip")->GetComponent<SpriteRenderer>();
    ASSERT_NE(chip->Picture, nullptr);
    EXPECT_EQ(chip->Facing, eSpriteFacing::Billboard);
    EXPECT_EQ(chip->QuadSize(), Vector2(chip->Picture->Width(), chip->Picture->Height()) / 200.0f);
}

TEST(TextMeshTest, GlyphQuadsInTheNodesPlaneWithOneColourMaterialPerPage) {
    TextSettings settings;
    settings.fontSize = 50;
    settings.alignment = eTextAnchor::MiddleCenter;
    const TextMesh one = MakeTextMesh("알", settings, 100);
    const TextMesh two = MakeTextMesh("알알", settings, 100);
    ASSERT_EQ(one.mesh->positions.size(), 4u);
    EXPECT_EQ(two.mesh->positions.size(), 8u);
    EXPECT_EQ(two.mesh->indices.size(), 12u);
    ASSERT_EQ(two.materials.size(), two.mesh->subMeshes.size());
    ASSERT_FALSE(two.materials.empty());
    EXPECT_EQ(two.materials[0]->MainTexture->Format(), TextureFormat::RGBA8) << "the glyph page's colour mirror";
    EXPECT_EQ(one.materials[0]->MainTexture, two.materials[0]->MainTexture) << "one mirror per page";
    // Centred on the node: the block's middle is at the origin, about 0.5 units tall.
    const Bounds b = two.mesh->GetBounds();
    EXPECT_NEAR(b.Center().x, 0.0f, 0.05f);
    EXPECT_NEAR(two.size.y, 0.5f, 0.2f);
    EXPECT_NEAR(two.size.x, 2 * one.size.x, 0.05f);
    for (const Vector3& p : two.mesh->positions) EXPECT_EQ(p.z, 0.0f);
    EXPECT_TRUE(MakeTextMesh("", settings).mesh->positions.empty());
}

TEST(SpriteRendererTest, QuadSizeFacingAndBillboard) {
    Engine::Engine engine;
    Node* eye = Node::Create("Main Camera");
    eye->SetTag(std::string(Camera::MainCameraTag));
    eye->AddComponent<Camera>();
    eye->SetEulerAngles({0, 90, 0});
    Node* node = Node::Create("Sprite");
    auto* sprite = node->AddComponent<SpriteRenderer>();
    sprite->Picture = std::make_shared<Texture>(200, 50, TextureFormat::RGBA8);
    EXPECT_EQ(sprite->QuadSize(), Vector2(2, 0.5f)) << "pixels at 100 to a unit";
    sprite->Pivot = {0, 0};
    const Mesh* mesh = sprite->GetMesh();
    EXPECT_EQ(mesh->GetBounds().min, Vector3(0, 0, 0));
    EXPECT_EQ(mesh->GetBounds().max, Vector3(2, 0.5f, 0));
    ASSERT_EQ(sprite->Materials.size(), 1u);
    EXPECT_EQ(sprite->Materials[0]->MainTexture, sprite->Picture);
    EXPECT_TRUE(sprite->Materials[0]->AlphaBlended);

    // Billboard: the quad turns as the camera is turned (yaw 90: its width runs along -z).
    sprite->Facing = eSpriteFacing::Billboard;
    sprite->Pivot = {0.5f, 0.5f};
    const Bounds turned = sprite->GetMesh()->GetBounds();
    EXPECT_NEAR(turned.Size().x, 0.0f, 1e-5f);
    EXPECT_NEAR(turned.Size().z, 2.0f, 1e-5f);
    node->SetEulerAngles({0, 90, 0});  // the node's own turn is undone
    const Bounds undone = sprite->GetMesh()->GetBounds();
    EXPECT_NEAR(undone.Size().x, 2.0f, 1e-5f);
    EXPECT_NEAR(undone.Size().z, 0.0f, 1e-5f);
}

}  // namespace
