// Head-up displays made from the framework's marker templates: the two canvases made at
// start, placement on screen and in the world as the camera moves, timers, the fade by
// distance, clearing, and templates that are missing or carry no display.
#include "framework/presentation/KHeadUpDisplayManager.h"

#include "engine/Engine.h"
#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/WorldCanvasRenderer.h"
#include "framework/core/KEventHandler.h"
#include "framework/data/assets/KAssetManager.h"
#include "tests/support/NodeCount.h"
#include "tests/support/StepFrames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace Kvo;
using Engine::Vector2;
using Engine::Vector3;

namespace {

class KHeadUpDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::UI::UISystem::SetScreenSize({1920, 1080});
        KEventHandler::Reset();
        KAssetManager::Reset();
        KAssetManager::SetDefaultAssetType(eAssetType::EngineResources);
        Engine::Node* eye = Engine::Node::Create("Main Camera");
        eye->SetTag(std::string(Engine::Camera::MainCameraTag));
        eye->SetLocalPosition({0, 2, -10});
        camera = eye->AddComponent<Engine::Camera>();
        canvasNode = Engine::Node::Create("Canvas");
        canvasNode->AddComponent<Engine::UI::RectTransform>();
        canvas = canvasNode->AddComponent<Engine::UI::Canvas>();
        canvasNode->AddComponent<Engine::UI::CanvasScaler>();
        target = Engine::Node::Create("Target");
        manager = Engine::Node::Create("Huds")->AddComponent<KHeadUpDisplayManager>();
        manager->SetTemplatePrefix("01. Gui/03. HeadUpDisplay/");
        engine.Step();
    }
    void TearDown() override {
        KEventHandler::Reset();
        KAssetManager::Reset();
        Engine::UI::UISystem::Shutdown();
    }

    KHeadUpDisplay* Make(eHudType type, const std::string& name) {
        auto task = manager->MakeHud(type, name, target);
        EXPECT_TRUE(TestSupport::StepUntilDone(engine, task));
        return task.IsDone() ? task.Result() : nullptr;
    }
    // Where the display's centre is on screen after this frame's layout.
    Vector2 ScreenCentre(KHeadUpDisplay* hud) {
        auto* rect = hud->GetComponent<Engine::UI::RectTransform>();
        rect->GetCanvas()->UpdateLayout();
        const auto c = rect->ScreenCorners();
        return (c[0] + c[2]) * 0.5f;
    }
    std::size_t NodeCount() { return TestSupport::CountNodes(engine.GetWorld()); }

    Engine::Engine engine{Engine::EngineSettings{.contentRoot = TAMARISK_CONTENT "/Resources"},
                          std::make_unique<Engine::NullPlatform>(Vector2{1920, 1080})};
    Engine::Camera* camera = nullptr;
    Engine::Node* canvasNode = nullptr;
    Engine::UI::Canvas* canvas = nullptr;
    Engine::Node* target = nullptr;
    KHeadUpDisplayManager* manager = nullptr;
};

}  // namespace

TEST_F(KHeadUpDisplayTest, StartPutsAnOverlayAndAWorldCanvasOnTheDefaultCanvas) {
    EXPECT_EQ(manager->DefaultCanvas(), canvas);
    EXPECT_EQ(manager->DamageFontCanvas(), canvas);
    ASSERT_EQ(manager->HudCanvas().size(), 2u);
    EXPECT_EQ(manager->GetHudCanvas(0), manager->DefaultHudCanvas());
    EXPECT_EQ(manager->GetHudCanvas(0)->HudType(), eHudType::Overlay2D);
    EXPECT_EQ(manager->GetHudCanvas(eHudType::World3D), manager->GetHudCanvas(1));
    EXPECT_EQ(manager->GetHudCanvas(1)->GetNode(), canvasNode);
    EXPECT_EQ(manager->GetHudCanvas(1)->Camera(), camera);
    for (int idx : {-1, 2}) EXPECT_EQ(manager->GetHudCanvas(idx), nullptr) << idx;
    EXPECT_FALSE(manager->AddHudCanvas(nullptr));
}

TEST_F(KHeadUpDisplayTest, AnOverlayMarkerFollowsItsTargetAsTheCameraMoves) {
    KHeadUpDisplay* hud = Make(eHudType::Overlay2D, "Hud_O");
    ASSERT_NE(hud, nullptr);
    Engine::Node* layer = manager->DefaultHudCanvas()->MarkerLayer();
    EXPECT_EQ(hud->GetNode()->Parent(), layer) << "on the canvas's marker layer";
    EXPECT_EQ(layer->Parent(), canvasNode);
    EXPECT_EQ(manager->DefaultHudCanvas()->GetHud(0), hud);
    target->SetPosition({1, 0.5f, 2});
    for (const Vector3 eye : {Vector3{0, 2, -10}, Vector3{-3, 4, -8}, Vector3{4, 1, -6}}) {
        camera->GetNode()->SetPosition(eye);
        camera->GetNode()->LookAt(Vector3{0, 0, 0});
        engine.Step();
        const Vector3 expected = camera->WorldToScreenPoint(target->Position() + Vector3(0, hud->OffsetYPos(), 0));
        const Vector2 at = ScreenCentre(hud);
        EXPECT_NEAR(at.x, expected.x, 0.5f) << eye.x;
        EXPECT_NEAR(at.y, expected.y, 0.5f) << eye.x;
    }
    target->SetPosition({0, 0, -20});  // behind the camera
    engine.Step();
    EXPECT_NEAR(ScreenCentre(hud).x, -10000.0f, 0.5f);
}

TEST_F(KHeadUpDisplayTest, AWorldMarkerSitsAboveItsTargetAndTurnsToTheCamera) {
    KHeadUpDisplay* hud = Make(eHudType::World3D, "Hud_X");
    ASSERT_NE(hud, nullptr);
    camera->GetNode()->SetPosition({5, 3, -5});
    camera->GetNode()->LookAt(Vector3{0, 0, 0});
    target->SetPosition({0, 1, 0});
    struct Case {
        eHudBillboardType type;
        Engine::Quaternion expected;
    };
    const float yaw = camera->GetNode()->EulerAngles().y;
    for (const Case c : {Case{eHudBillboardType::CameraLook, camera->GetNode()->Rotation()},
                         Case{eHudBillboardType::RotationY, Engine::Math::Euler(0, yaw, 0)}}) {
        hud->SetBillboardType(c.type);
        engine.Step();
        const Vector3 p = hud->GetNode()->Position();
        EXPECT_NEAR(p.y, 1 + hud->OffsetYPos(), 1e-4f);
        EXPECT_NEAR(p.x, 0, 1e-4f);
        const Engine::Quaternion q = hud->GetNode()->Rotation();
        EXPECT_NEAR(std::abs(glm::dot(q, c.expected)), 1.0f, 1e-4f) << int(c.type);
    }
}

TEST_F(KHeadUpDisplayTest, AWorldMarkerIsAPanelInTheSceneNotPartOfTheScreen) {
    KHeadUpDisplay* hud = Make(eHudType::World3D, "Hud_X");
    ASSERT_NE(hud, nullptr);
    target->SetPosition({0, 1, 0});
    engine.Step();
    auto* panel = hud->GetComponent<Engine::UI::Canvas>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->RenderMode(), Engine::UI::eRenderMode::WorldSpace);
    EXPECT_EQ(panel->WorldSize(), hud->GetComponent<Engine::UI::RectTransform>()->SizeDelta()) << "the template's size";
    auto* renderer = hud->GetComponent<Engine::UI::WorldCanvasRenderer>();
    ASSERT_NE(renderer, nullptr);
    const Engine::Mesh* mesh = renderer->GetMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_FALSE(mesh->indices.empty()) << "the marker's picture, drawn with the 3D view";
    for (const auto& e : canvas->Elements())
        EXPECT_FALSE(e.rect && (e.rect->GetNode() == hud->GetNode() || e.rect->GetNode()->IsChildOf(hud->GetNode())))
            << "the screen's canvas does not lay it out or draw it";
    EXPECT_NEAR(hud->GetNode()->Position().y, 1 + hud->OffsetYPos(), 1e-4f) << "placed in the world, not by the layout";

    // An overlay marker stays on the screen's canvas.
    KHeadUpDisplay* overlay = Make(eHudType::Overlay2D, "Hud_O");
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->GetComponent<Engine::UI::Canvas>(), nullptr);
}

TEST_F(KHeadUpDisplayTest, TheTimerHidesTheMarkerAtThePlacementItRunsOut) {
    KHeadUpDisplay* hud = Make(eHudType::Overlay2D, "Hud_O");
    ASSERT_NE(hud, nullptr);
    struct Case {
        float timer;
        std::vector<bool> activeAfterFrames;
    };
    for (const Case& c : {Case{1.0f, {true, true, false}}, Case{-1.0f, {true, true, true, true, true}},
                          Case{0.0f, {false}}}) {
        hud->GetNode()->SetActive(true);
        hud->Timer = c.timer;
        for (std::size_t i = 0; i < c.activeAfterFrames.size(); ++i) {
            engine.Step(0.4f);
            EXPECT_EQ(hud->GetNode()->ActiveSelf(), c.activeAfterFrames[i]) << c.timer << " frame " << i + 1;
        }
    }
}

TEST_F(KHeadUpDisplayTest, MarkersCloseToTheCameraFadeOut) {
    KHeadUpDisplay* hud = Make(eHudType::Overlay2D, "Hud_O");
    ASSERT_NE(hud, nullptr);
    hud->SetOffsetYPos(0);
    manager->DefaultHudCanvas()->SetFadeDistance(5);
    camera->GetNode()->SetPosition({0, 0, 0});
    camera->GetNode()->SetRotation(Engine::Quaternion(1, 0, 0, 0));
    struct Case {
        float distance, alpha;
        bool shown;
    };
    for (const Case c : {Case{4, 0, false}, Case{5, 0, false}, Case{6, 0.5f, true}, Case{7, 1, true}, Case{9, 1, true}}) {
        target->SetPosition({0, 0, c.distance});
        engine.Step();
        EXPECT_NEAR(hud->Alpha(), c.alpha, 1e-4f) << c.distance;
        EXPECT_EQ(hud->GetNode()->ActiveSelf(), c.shown) << c.distance;
    }
}

TEST_F(KHeadUpDisplayTest, ClearingDestroysTheMarkersAndKeepsTheCanvases) {
    KHeadUpDisplay* a = Make(eHudType::Overlay2D, "Hud_O");
    KHeadUpDisplay* b = Make(eHudType::World3D, "Hud_X");
    KHeadUpDisplay* c = Make(eHudType::Overlay2D, "Hud_Succeed");
    ASSERT_TRUE(a && b && c);
    Engine::Ref<KHeadUpDisplay> gone(a);
    EXPECT_TRUE(manager->DefaultHudCanvas()->RemoveHud(a));
    EXPECT_FALSE(manager->DefaultHudCanvas()->RemoveHud(nullptr));
    engine.Step();
    EXPECT_FALSE(gone);
    EXPECT_EQ(manager->DefaultHudCanvas()->GetHud(0), c);
    manager->Clear();
    engine.Step();
    EXPECT_EQ(manager->HudCanvas().size(), 2u);
    EXPECT_EQ(manager->GetHudCanvas(0)->HudCount(), 0u);
    EXPECT_EQ(manager->GetHudCanvas(1)->HudCount(), 0u);
    EXPECT_EQ(manager->DefaultHudCanvas()->MarkerLayer()->ChildCount(), 0u);
    EXPECT_EQ(canvasNode->ChildCount(), 1u) << "only the screen markers' layer stays";

    manager->DestroyHudCanvas(manager->GetHudCanvas(1));
    engine.Step();
    EXPECT_EQ(manager->HudCanvas().size(), 1u);
    EXPECT_EQ(manager->GetHudCanvas(eHudType::World3D), nullptr);
    manager->DestroyHudCanvas(manager->GetHudCanvas(0));
    engine.Step();
    EXPECT_EQ(canvasNode->ChildCount(), 0u) << "a canvas destroyed takes its marker layer with it";
    EXPECT_NE(canvasNode->GetComponent<Engine::UI::Canvas>(), nullptr) << "the canvas node stays";
}

TEST_F(KHeadUpDisplayTest, TemplatesThatAreMissingOrCarryNoDisplayGiveNoneAndLeaveNothing) {
    struct Case {
        const char* prefix;
        const char* name;
    };
    for (const Case c : {Case{"01. Gui/03. HeadUpDisplay/", "Hud_Nothing"}, Case{"01. Gui/Prefabs/", "KWindow_Loading"},
                         Case{"01. Gui/03. HeadUpDisplay/", "../../../../tests/Hud_O"}}) {
        manager->SetTemplatePrefix(c.prefix);
        const std::size_t before = NodeCount();
        Engine::LogCapture log;
        EXPECT_EQ(Make(eHudType::Overlay2D, c.name), nullptr) << c.name;
        engine.Step();
        EXPECT_EQ(NodeCount(), before) << c.name;
        EXPECT_EQ(manager->DefaultHudCanvas()->HudCount(), 0u) << c.name;
        EXPECT_FALSE(log.Lines(Engine::LogLevel::Error).empty()) << c.name << ": the failure is reported";
    }
}

TEST_F(KHeadUpDisplayTest, DampingWaitsItsDelayThenFadesOverASecond) {
    KHeadUpDisplay* hud = Make(eHudType::Overlay2D, "Hud_X");
    ASSERT_NE(hud, nullptr);
    hud->SetAlpha(1.0f);
    hud->Timer = 0.0f;
    hud->SetTargetTM(nullptr);  // placement, which would count the same Timer down, stays out
    // Called once per frame by its user, here with a 0.25 s frame and a 0.5 s delay.
    struct Step {
        float alpha;
        bool shown;
    };
    const std::vector<Step> steps = {{1, true}, {0.75f, true}, {0.5f, true}, {0.25f, true}, {0, false}};
    for (std::size_t i = 0; i < steps.size(); ++i) {
        engine.Step(0.25f);
        hud->DampingAlpha(0.5f);
        EXPECT_NEAR(hud->Alpha(), steps[i].alpha, 1e-4f) << "frame " << i + 1;
        EXPECT_EQ(hud->GetNode()->ActiveSelf(), steps[i].shown) << "frame " << i + 1;
    }
}
