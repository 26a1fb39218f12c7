// The appear motion of the markers and the message box, stepped at 60 frames a second:
// where the scale and the alpha are at frame boundaries, the wrong-pick cross's hold and
// fade, a marker shown again after being hidden, reduced motion, and durations that are no
// durations.
#include "framework/presentation/KHudAppearMotion.h"

#include "engine/Engine.h"
#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "framework/core/KEventHandler.h"
#include "framework/data/assets/KAssetManager.h"
#include "framework/presentation/KHeadUpDisplayManager.h"
#include "framework/presentation/KWindowManager.h"
#include "framework/presentation/KWindow_MessageBox.h"
#include "framework/presentation/KWindow_base.h"
#include "tests/support/StepFrames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace Kvo;

namespace {

class KHudAppearMotionTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::UI::UISystem::SetScreenSize({1920, 1080});
        KEventHandler::Reset();
        KAssetManager::Reset();
        KAssetManager::SetDefaultAssetType(eAssetType::EngineResources);
        KWindow_base::SetGuiPath("01. Gui/Prefabs/");
        Engine::Node* eye = Engine::Node::Create("Main Camera");
        eye->SetTag(std::string(Engine::Camera::MainCameraTag));
        eye->SetLocalPosition({0, 2, -10});
        eye->AddComponent<Engine::Camera>();
        canvasNode = Engine::Node::Create("Canvas");
        canvasNode->AddComponent<Engine::UI::RectTransform>();
        canvasNode->AddComponent<Engine::UI::Canvas>();
        canvasNode->AddComponent<Engine::UI::CanvasScaler>();
        target = Engine::Node::Create("Target");
        manager = Engine::Node::Create("Huds")->AddComponent<KHeadUpDisplayManager>();
        manager->SetTemplatePrefix("01. Gui/03. HeadUpDisplay/");
        engine.Step();
    }
    void TearDown() override {
        KHudAppearMotion::SetReducedMotion(false);
        KEventHandler::Reset();
        KAssetManager::Reset();
        KWindow_base::SetGuiPath("");
        Engine::UI::UISystem::Shutdown();
    }

    // A marker from its template, hidden for a frame and shown again between two frames, so
    // its motion starts at a known moment.
    Engine::Node* Marker(const std::string& name) {
        auto task = manager->MakeHud(eHudType::Overlay2D, name, target);
        EXPECT_TRUE(TestSupport::StepUntilDone(engine, task));
        if (!task.IsDone() || !task.Result()) return nullptr;
        Engine::Node* node = task.Result()->GetNode();
        Restart(node);
        return node;
    }
    void Restart(Engine::Node* node) {
        node->SetActive(false);
        engine.Step();
        node->SetActive(true);
    }
    // Steps until `frames` frames have passed since the restart.
    void StepTo(int frames) {
        for (; _frames < frames; ++_frames) engine.Step();
    }
    static float Scale(const Engine::Node* node) { return node->LocalScale().x; }
    static float Alpha(const Engine::Node* node) {
        auto* group = node->GetComponent<Engine::UI::CanvasGroup>();
        return group ? group->Alpha() : 1.0f;
    }

    Engine::Engine engine{Engine::EngineSettings{.contentRoot = TAMARISK_CONTENT "/Resources"},
                          std::make_unique<Engine::NullPlatform>(Engine::Vector2{1920, 1080})};
    Engine::Node* canvasNode = nullptr;
    Engine::Node* target = nullptr;
    KHeadUpDisplayManager* manager = nullptr;
    int _frames = 0;
};

}  // namespace

TEST_F(KHudAppearMotionTest, TheFoundMarkerScalesInOverTwelveFrames) {
    Engine::Node* o = Marker("Hud_O");
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(Scale(o), 0.0f) << "it starts from nothing at the moment it is shown";
    float previous = 0.0f;
    for (int frame = 1; frame <= 11; ++frame) {
        StepTo(frame);
        EXPECT_GT(Scale(o), previous) << "frame " << frame;
        EXPECT_LT(Scale(o), 1.0f) << "frame " << frame;
        previous = Scale(o);
    }
    StepTo(6);
    EXPECT_LT(Scale(o), 1.0f);
    for (int frame : {12, 13, 30}) {
        StepTo(frame);
        EXPECT_EQ(Scale(o), 1.0f) << "frame " << frame;
        EXPECT_EQ(Alpha(o), 1.0f) << "frame " << frame;
        EXPECT_TRUE(o->ActiveSelf()) << "the found marker stays";
    }
}

TEST_F(KHudAppearMotionTest, TheWrongMarkerIsInWithinNineFramesHoldsThenFadesAndHides) {
    Engine::Node* x = Marker("Hud_X");
    ASSERT_NE(x, nullptr);
    struct Case {
        int frame;
        float scale, alpha;
        bool shown;
    };
    // 150 ms in, 600 ms held, 200 ms of linear fade: 9, 45 and 57 frames.
    for (const Case c : {Case{8, -1, 1, true}, Case{9, 1, 1, true}, Case{45, 1, 1, true}, Case{51, 1, 0.5f, true},
                         Case{56, 1, 1.0f / 12, true}, Case{57, 1, 0, false}}) {
        StepTo(c.frame);
        if (c.scale < 0) EXPECT_LT(Scale(x), 1.0f) << "frame " << c.frame;
        else EXPECT_EQ(Scale(x), c.scale) << "frame " << c.frame;
        EXPECT_NEAR(Alpha(x), c.alpha, 1e-3f) << "frame " << c.frame;
        EXPECT_EQ(x->ActiveSelf(), c.shown) << "frame " << c.frame;
    }
}

TEST_F(KHudAppearMotionTest, AMarkerHiddenMidwayStartsAfreshWhenShownAgain) {
    Engine::Node* x = Marker("Hud_X");
    ASSERT_NE(x, nullptr);
    StepTo(50);  // half way through the fade
    ASSERT_LT(Alpha(x), 1.0f);
    x->SetActive(false);
    EXPECT_EQ(Scale(x), 1.0f) << "a hidden marker keeps its resting size";
    engine.Step();
    x->SetActive(true);
    _frames = 0;
    EXPECT_EQ(Scale(x), 0.0f);
    EXPECT_EQ(Alpha(x), 1.0f);
    StepTo(9);
    EXPECT_EQ(Scale(x), 1.0f);
    // The first showing's fade would have ended here; the new one holds until frame 45.
    StepTo(44);
    EXPECT_TRUE(x->ActiveSelf());
    EXPECT_EQ(Alpha(x), 1.0f);
    StepTo(57);
    EXPECT_FALSE(x->ActiveSelf());
}

TEST_F(KHudAppearMotionTest, ReducedMotionFadesInWithinNineFramesInsteadOfScaling) {
    KHudAppearMotion::SetReducedMotion(true);
    for (const char* name : {"Hud_O", "Hud_X"}) {
        _frames = 0;
        Engine::Node* node = Marker(name);
        ASSERT_NE(node, nullptr) << name;
        EXPECT_EQ(Scale(node), 1.0f) << name;
        EXPECT_EQ(Alpha(node), 0.0f) << name;
        for (int frame = 1; frame <= 8; ++frame) {
            StepTo(frame);
            EXPECT_EQ(Scale(node), 1.0f) << name << " frame " << frame;
            EXPECT_GT(Alpha(node), 0.0f) << name << " frame " << frame;
            EXPECT_LT(Alpha(node), 1.0f) << name << " frame " << frame;
        }
        StepTo(9);
        EXPECT_EQ(Alpha(node), 1.0f) << name;
        EXPECT_TRUE(node->ActiveSelf()) << name;
    }
}

TEST_F(KHudAppearMotionTest, TheMessageBoxPanelOpensFromNinetyPercentOverEighteenFrames) {
    Engine::Node::Create("EventSystem")->AddComponent<Engine::UI::EventSystem>();
    auto* windows = canvasNode->AddComponent<KWindowManager>();
    engine.Step();
    windows->ShowMessageBox(eMessageBoxType::OK, "확인해 주세요");
    ASSERT_TRUE(TestSupport::StepUntil(engine, [&] { return windows->MessageBox() != nullptr; }));
    Engine::Node* box = windows->MessageBox()->GetNode();
    Engine::Node* panel = box->Find("Panel");
    ASSERT_NE(panel, nullptr);
    Restart(box);  // the whole window turning on starts the panel's motion
    EXPECT_FLOAT_EQ(Scale(panel), 0.9f);
    StepTo(9);
    EXPECT_GT(Scale(panel), 0.9f);
    EXPECT_LT(Scale(panel), 1.0f);
    StepTo(17);
    EXPECT_LT(Scale(panel), 1.0f);
    StepTo(18);
    EXPECT_EQ(Scale(panel), 1.0f);
    EXPECT_EQ(Scale(box), 1.0f) << "the backdrop does not move";
}

TEST_F(KHudAppearMotionTest, DurationsThatAreNoDurationsShowAtOnceAndAreReported) {
    for (const float bad : {-1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        Engine::Node* node = Engine::Node::Create("Odd");
        node->SetActive(false);
        auto* motion = node->AddComponent<KHudAppearMotion>();
        motion->SetAppearSeconds(bad);
        Engine::LogCapture log;
        node->SetActive(true);
        engine.Step();
        EXPECT_EQ(Scale(node), 1.0f) << bad;
        ASSERT_FALSE(log.Lines(Engine::LogLevel::Warning).empty()) << bad;
        EXPECT_NE(log.Lines(Engine::LogLevel::Warning)[0].find("'Odd'"), std::string::npos) << bad;
    }
}
