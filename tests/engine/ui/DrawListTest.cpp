// What a canvas hands the renderer: elements in drawing order, joined into one command while
// texture and clip stay the same; colours multiplied by groups; masks as clip rectangles;
// text drawn from the glyph atlas.
#include "tests/engine/ui/UITestScene.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

#include <gtest/gtest.h>

using namespace Engine;
using namespace Engine::UI;

namespace {

TEST(DrawListTest, ElementsOfOneTextureAndClipShareACommand) {
    UITest::Scene scene;
    for (int i = 0; i < 5; ++i) scene.Box("B" + std::to_string(i), nullptr, {i * 10.0f, 0}, {50, 50});
    const DrawList2D& list = scene.canvas->GetDrawList();
    ASSERT_EQ(list.commands.size(), 1u);
    EXPECT_EQ(list.commands[0].indexCount, 5u * 6u);
    EXPECT_EQ(list.vertices.size(), 20u);

    // A label between them starts a command of the atlas and the next box another.
    Node* labelNode = Node::Create("Label", scene.canvasNode);
    labelNode->SetSiblingIndex(3);
    auto* rt = labelNode->AddComponent<RectTransform>();
    rt->SetSizeDelta({400, 100});
    auto* text = labelNode->AddComponent<Text>();
    text->SetFontSize(40);
    text->SetText("공룡");
    const DrawList2D& after = scene.canvas->GetDrawList();
    ASSERT_EQ(after.commands.size(), 3u);
    EXPECT_EQ(after.commands[0].indexCount, 3u * 6u);
    ASSERT_NE(after.commands[1].texture, nullptr);
    EXPECT_EQ(after.commands[1].texture->Format(), TextureFormat::R8);
    EXPECT_EQ(after.commands[1].indexCount, 2u * 6u);
    EXPECT_EQ(after.commands[2].indexCount, 2u * 6u);
}

TEST(DrawListTest, ANestedCanvasThatSortsOnItsOwnHandsOverItsOwnListAtItsParentsScale) {
    UITest::Scene scene({1280, 720});
    scene.Box("Panel", nullptr, {0, 0}, {400, 200});
    Node* layerNode = Node::Create("Layer", scene.canvasNode);
    layerNode->SetSiblingIndex(0);
    auto* layer = layerNode->AddComponent<Canvas>();
    Image* marker = scene.Box("Marker", layerNode, {0, 0}, {300, 300});
    ASSERT_EQ(UISystem::DrawLists().size(), 1u) << "without overrideSorting the layer is part of its canvas";
    EXPECT_EQ(scene.canvas->GetDrawList().vertices.size(), 8u);

    layer->SetOverrideSorting(true);
    layer->SetSortingOrder(-100);
    const auto lists = UISystem::DrawLists();
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[0]->sortingOrder, -100) << "the layer first, under the canvas it sits in";
    EXPECT_EQ(lists[0]->vertices.size(), 4u);
    EXPECT_EQ(lists[1]->vertices.size(), 4u) << "its parent no longer draws the marker";
    EXPECT_FLOAT_EQ(layer->ScaleFactor(), scene.canvas->ScaleFactor());
    const auto c = marker->GetRectTransform()->ScreenCorners();
    EXPECT_NEAR(c[2].x - c[0].x, 300 * scene.canvas->ScaleFactor(), 0.01f) << "in its parent's units";
}

TEST(DrawListTest, GroupsFadeTheirSubtreeAndMasksClip) {
    UITest::Scene scene;
    Image* panel = scene.Box("Panel", nullptr, {0, 0}, {400, 200});
    panel->SetColor({1, 1, 1, 0.5f});
    panel->GetNode()->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    panel->GetNode()->AddComponent<RectMask>();
    Image* child = scene.Box("Child", panel->GetNode(), {0, 0}, {100, 100});
    child->SetColor({1, 0, 0, 1});
    const DrawList2D& list = scene.canvas->GetDrawList();
    ASSERT_EQ(list.commands.size(), 2u);
    EXPECT_TRUE(list.commands[0].clip.Empty());
    EXPECT_EQ(list.commands[1].clip, (RectInt{760, 440, 400, 200}));
    EXPECT_EQ(list.vertices[0].color.a, 64);  // 0.5 * 0.5
    // The group fades the child; it does not darken it.
    EXPECT_EQ(list.vertices[4].color, (Color32{255, 0, 0, 128}));

    // Moved out of the mask, the child is not drawn at all.
    child->GetRectTransform()->SetAnchoredPosition({400, 0});
    EXPECT_EQ(scene.canvas->GetDrawList().commands.size(), 1u);
}

TEST(DrawListTest, TextIsSharpAtTheScreensPixelSize) {
    UITest::Scene scene({960, 540});  // half the reference: 0.5 pixels per unit
    Node* node = Node::Create("Title", scene.canvasNode);
    node->AddComponent<RectTransform>()->SetSizeDelta({600, 200});
    auto* text = node->AddComponent<Text>();
    text->SetFontSize(80);
    text->SetText("알");
    const DrawList2D& list = scene.canvas->GetDrawList();
    ASSERT_EQ(list.commands.size(), 1u);
    // The quad on screen is as big as the glyph's bitmap at 40 pixels: one texel per pixel.
    const Vector2 lo = list.vertices[0].position, hi = list.vertices[2].position;
    const Vector2 uvSpan = (list.vertices[2].uv - list.vertices[0].uv) * float(GlyphAtlas::PageSize);
    EXPECT_NEAR(hi.x - lo.x, uvSpan.x, 1e-2);
    EXPECT_NEAR(hi.y - lo.y, uvSpan.y, 1e-2);
    EXPECT_GT(hi.y - lo.y, 20);
    EXPECT_LT(hi.y - lo.y, 45);
}

}  // namespace
