// Rectangles on screens of several sizes: anchors, pivots, offsets, scale and the canvas
// scaler; the layout runs again only after something changed; layout groups and fitters.
#include "tests/engine/ui/UITestScene.h"

#include "engine/ui/LayoutGroup.h"
#include "engine/base/Log.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Engine;
using namespace Engine::UI;

namespace {

struct LayoutCase {
    const char* name;
    Vector2 screen;
    eScreenMatchMode match;
    Vector2 anchorMin, anchorMax, pivot, position, size;
    float nodeScale;
    // Expected, worked out by hand in canvas units (the canvas is screen / scale).
    Vector2 canvasLowerLeft, canvasUpperRight;
};

float ExpectedScale(const LayoutCase& c) {
    const float rx = c.screen.x / 1920.0f, ry = c.screen.y / 1080.0f;
    if (c.match == eScreenMatchMode::Expand) return std::min(rx, ry);
    if (c.match == eScreenMatchMode::Shrink) return std::max(rx, ry);
    return std::sqrt(rx * ry);  // matchWidthOrHeight 0.5
}

class AnchorLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(AnchorLayoutTest, ScreenCornersFollowAnchorsPivotAndScaler) {
    const LayoutCase& c = GetParam();
    UITest::Scene scene(c.screen);
    scene.scaler->screenMatchMode = c.match;
    RectTransform* rt = scene.Element("E", nullptr, c.anchorMin, c.anchorMax, c.pivot, c.position, c.size);
    if (c.nodeScale != 1) rt->SetLocalScale({c.nodeScale, c.nodeScale, 1});
    scene.canvas->UpdateLayout();

    const float scale = ExpectedScale(c);
    EXPECT_NEAR(scene.canvas->ScaleFactor(), scale, 1e-4f);
    const auto corners = rt->ScreenCorners();
    EXPECT_NEAR(corners[0].x, c.canvasLowerLeft.x * scale, 1e-2f);
    EXPECT_NEAR(corners[0].y, c.canvasLowerLeft.y * scale, 1e-2f);
    EXPECT_NEAR(corners[2].x, c.canvasUpperRight.x * scale, 1e-2f);
    EXPECT_NEAR(corners[2].y, c.canvasUpperRight.y * scale, 1e-2f);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, AnchorLayoutTest,
    ::testing::Values(
        // Reference screen: a centred 200x100 box.
        LayoutCase{"Reference", {1920, 1080}, eScreenMatchMode::Expand, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {200, 100}, 1, {860, 490}, {1060, 590}},
        // Half-size screen: same canvas, half the pixels.
        LayoutCase{"HalfSize", {960, 540}, eScreenMatchMode::Expand, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {30, -20}, {200, 100}, 1, {890, 470}, {1090, 570}},
        // Tall phone, stretched with a 20 px margin: the canvas widens to 2340.
        LayoutCase{"PhoneStretch", {2340, 1080}, eScreenMatchMode::Expand, {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-40, -40}, 1, {20, 20}, {2320, 1060}},
        // 16:10 tablet, upper-left corner: the canvas grows to 1920x1200.
        LayoutCase{"TabletTopLeft", {2560, 1600}, eScreenMatchMode::Expand, {0, 1}, {0, 1}, {0, 1}, {24, -24}, {160, 160}, 1, {24, 1016}, {184, 1176}},
        // Lower-right corner with the pivot there too.
        LayoutCase{"LowerRight", {1280, 720}, eScreenMatchMode::Expand, {1, 0}, {1, 0}, {1, 0}, {-10, 10}, {100, 50}, 1, {1810, 10}, {1910, 60}},
        // Shrink on a tall phone: the height is cropped, 1920 wide by 886 high.
        LayoutCase{"PhoneShrinkTop", {2340, 1080}, eScreenMatchMode::Shrink, {.5f, 1}, {.5f, 1}, {.5f, 1}, {0, 0}, {200, 100}, 1, {860, 1080.0f / (2340.0f / 1920.0f) - 100}, {1060, 1080.0f / (2340.0f / 1920.0f)}},
        // Matching width and height half each; a box at the lower left.
        LayoutCase{"PhoneMatchHalf", {2340, 1080}, eScreenMatchMode::MatchWidthOrHeight, {0, 0}, {0, 0}, {0, 0}, {10, 10}, {50, 50}, 1, {10, 10}, {60, 60}},
        // Twice the size about a centred pivot.
        LayoutCase{"Scaled", {1920, 1080}, eScreenMatchMode::Expand, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 100}, 2, {860, 440}, {1060, 640}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LayoutTest, ChildAnchorsSplitTheParentAndOffsetsMatchSizeDelta) {
    UITest::Scene scene;
    RectTransform* parent = scene.Element("P", nullptr, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {400, 400});
    RectTransform* left = scene.Element("L", parent->GetNode(), {0, 0}, {.5f, 1}, {.5f, .5f}, {0, 0}, {0, 0});
    left->SetOffsetMin({10, 10});
    left->SetOffsetMax({-10, -10});
    scene.canvas->UpdateLayout();
    const auto c = left->ScreenCorners();
    EXPECT_NEAR(c[0].x, 770, 1e-3);
    EXPECT_NEAR(c[0].y, 350, 1e-3);
    EXPECT_NEAR(c[2].x, 950, 1e-3);
    EXPECT_NEAR(c[2].y, 730, 1e-3);
    EXPECT_NEAR(left->SizeDelta().x, -20, 1e-4);
}

TEST(LayoutTest, LaysOutAgainOnlyAfterAChange) {
    UITest::Scene scene;
    RectTransform* rt = scene.Box("B", nullptr, {0, 0}, {100, 100})->GetRectTransform();
    scene.canvas->GetDrawList();
    const int layouts = scene.canvas->LayoutCount(), builds = scene.canvas->BuildCount();
    for (int i = 0; i < 3; ++i) scene.canvas->GetDrawList();
    EXPECT_EQ(scene.canvas->LayoutCount(), layouts);
    EXPECT_EQ(scene.canvas->BuildCount(), builds);

    rt->SetAnchoredPosition({50, 0});
    scene.canvas->GetDrawList();
    EXPECT_EQ(scene.canvas->LayoutCount(), layouts + 1);
    EXPECT_NEAR(rt->ScreenCorners()[0].x, 960, 1e-3);

    // A colour change draws again without laying out.
    rt->GetNode()->GetComponent<Image>()->SetColor(Color::Red());
    scene.canvas->GetDrawList();
    EXPECT_EQ(scene.canvas->LayoutCount(), layouts + 1);
    EXPECT_EQ(scene.canvas->BuildCount(), builds + 2);

    // So does a new screen size.
    UISystem::SetScreenSize({960, 540});
    scene.canvas->GetDrawList();
    EXPECT_EQ(scene.canvas->LayoutCount(), layouts + 2);
}

TEST(LayoutTest, VerticalGroupStacksChildrenFromTheTopAndTheFitterGrowsIt) {
    UITest::Scene scene;
    RectTransform* list = scene.Element("List", nullptr, {.5f, 1}, {.5f, 1}, {.5f, 1}, {0, 0}, {300, 0});
    auto* group = list->GetNode()->AddComponent<VerticalLayoutGroup>();
    group->padding = {10, 10, 20, 5};
    group->spacing = 8;
    group->childControlWidth = true;
    auto* fitter = list->GetNode()->AddComponent<ContentSizeFitter>();
    fitter->verticalFit = eFitMode::PreferredSize;
    std::vector<RectTransform*> rows;
    for (int i = 0; i < 3; ++i) rows.push_back(scene.Element("Row" + std::to_string(i), list->GetNode(), {0, 0}, {0, 0}, {.5f, .5f}, {0, 0}, {50, 40.0f + i * 10}));
    scene.canvas->UpdateLayout();

    // 20 + 40 + 8 + 50 + 8 + 60 + 5
    EXPECT_NEAR(list->GetRect().height, 191, 1e-3);
    const float top = 1080;
    float y = top - 20;
    for (int i = 0; i < 3; ++i) {
        const auto c = rows[i]->ScreenCorners();
        const float h = 40.0f + i * 10;
        EXPECT_NEAR(c[1].y, y, 1e-3) << i;
        EXPECT_NEAR(c[0].y, y - h, 1e-3) << i;
        EXPECT_NEAR(c[0].x, 960 - 150 + 10, 1e-3) << i;
        EXPECT_NEAR(c[2].x, 960 + 150 - 10, 1e-3) << i;
        y -= h + 8;
    }
}

TEST(LayoutTest, GridFillsRowsAndRefusesAZeroColumnCount) {
    UITest::Scene scene;
    RectTransform* grid = scene.Element("Grid", nullptr, {0, 1}, {0, 1}, {0, 1}, {0, 0}, {1000, 1000});
    auto* layout = grid->GetNode()->AddComponent<GridLayoutGroup>();
    layout->cellSize = {100, 50};
    layout->spacing = {10, 5};
    layout->constraint = eGridConstraint::FixedColumnCount;
    layout->constraintCount = 3;
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 5; ++i) cells.push_back(scene.Element("C" + std::to_string(i), grid->GetNode(), {0, 0}, {0, 0}, {0, 0}, {0, 0}, {1, 1}));
    scene.canvas->UpdateLayout();
    const auto fourth = cells[4]->ScreenCorners();  // row 1, column 1
    EXPECT_NEAR(fourth[0].x, 110, 1e-3);
    EXPECT_NEAR(fourth[1].y, 1080 - 55, 1e-3);

    LogCapture log;
    layout->constraintCount = 0;
    layout->SetDirty();
    scene.canvas->UpdateLayout();
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "GridLayoutGroup on 'Canvas/Grid': constraintCount is 0"));
    EXPECT_NEAR(cells[1]->ScreenCorners()[1].y, 1080 - 55, 1e-3);  // one column
}

TEST(LayoutTest, ANestTooDeepIsCutWithAnErrorInsteadOfRecursingOn) {
    UITest::Scene scene;
    Node* parent = scene.canvasNode;
    for (int i = 0; i < 140; ++i) parent = scene.Element("N", parent, {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0})->GetNode();
    LogCapture log;
    scene.canvas->UpdateLayout();
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "is nested more than 128 deep"));
    EXPECT_LE(scene.canvas->Elements().size(), 130u);
}

}  // namespace
