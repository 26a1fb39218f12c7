// The message box and the O and X markers drawn headless over a small scene, compared with
// the references in tests/fixtures/presentation (TAMARISK_UPDATE_REFERENCES=1 rewrites them).
#include "engine/core/Node.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Prefab.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "framework/core/KEventHandler.h"
#include "framework/data/assets/KAssetManager.h"
#include "framework/presentation/KHeadUpDisplayManager.h"
#include "framework/presentation/KSoundManager.h"
#include "framework/presentation/KWindowManager.h"
#include "framework/presentation/KWindow_Loading.h"
#include "framework/presentation/KWindow_MessageBox.h"
#include "tests/support/ImageCompare.h"
#include "tests/support/RenderScenes.h"
#include "tests/support/StepFrames.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace Kvo;
using namespace TestSupport;

namespace {

const std::filesystem::path kPictures = TAMARISK_SOURCE_DIR "/tests/fixtures/presentation";

// Same tolerance as the renderer's pictures: llvmpipe is exact here, other Mesa builds may round.
std::string Match(const Engine::Image& actual, const std::string& name) {
    // The result is an empty string on a match, which is why every test compares it with ""; on a
    // mismatch gtest prints the returned text.
    return MatchReferenceIn(kPictures, actual, name, 3, 60);
}

// gtest builds a new fixture for each test, so each picture starts from its own engine and scene.
// The handler, the asset manager and the two paths are static and outlive it, so SetUp puts them
// in a known state and TearDown clears or restores them.
class PresentationPictures : public ::testing::Test {
protected:
    void SetUp() override {
        KEventHandler::Reset();
        KAssetManager::Reset();
        KAssetManager::SetDefaultAssetType(eAssetType::EngineResources);
        KWindow_base::SetGuiPath("01. Gui/Prefabs/");
        // Kept so that TearDown can write it back, since a change made during a test would
        // otherwise carry over into later ones.
        effectBasePath = KSoundManager::EffectBasePath;
        AddCameraAndLight();
        AddStillLife();
        h.engine->Step();
    }
    // The managers on a canvas of their own (the showcase corner brings its own).
    void AddManagers() {
        // Until this has run, windows and huds are null. The final step gives the new components a
        // frame of their own before a test calls them.
        Engine::Node* canvasNode = Engine::Node::Create("Canvas");
        canvasNode->AddComponent<Engine::UI::RectTransform>();
        canvasNode->AddComponent<Engine::UI::Canvas>();
        canvasNode->AddComponent<Engine::UI::CanvasScaler>();
        Engine::Node::Create("EventSystem")->AddComponent<Engine::UI::EventSystem>();
        windows = canvasNode->AddComponent<KWindowManager>();
        huds = Engine::Node::Create("Huds")->AddComponent<KHeadUpDisplayManager>();
        // With the folder set here, the tests can name a marker by its prefab alone, such as
        // Hud_O.
        huds->SetTemplatePrefix("01. Gui/03. HeadUpDisplay/");
        h.engine->Step();
    }
    // gtest calls this before the fixture's members are destroyed, so the managers are reset while
    // the engine in h still exists.
    void TearDown() override {
        KEventHandler::Reset();
        KAssetManager::Reset();
        KWindow_base::SetGuiPath("");
        KSoundManager::EffectBasePath = effectBasePath;
    }
    // Pictures show markers and windows once they have appeared: 300 ms (the longest
    // opening), well inside the wrong-pick cross's hold.
    void StepPastTheMotion() {
        // 18 steps for 300 ms means about 16.7 ms a step, or 60 steps a second. A longer opening
        // needs more steps here, or the picture catches it half way.
        for (int i = 0; i < 18; ++i) h.engine->Step();
    }
    // The marker is made by a task that finishes over later frames, so the engine is stepped until
    // it is done. A failed ASSERT leaves only this helper, and the test that called it carries on.
    void Marker(const char* name, const char* target) {
        auto task = huds->MakeHud(eHudType::Overlay2D, name, h.engine->GetWorld().Find(target));
        ASSERT_TRUE(StepUntilDone(*h.engine, task));
        ASSERT_NE(task.Result(), nullptr) << name;
    }

    // The size is also that of the reference pictures, so changing it means rewriting them. The
    // two manager pointers below are borrowed from nodes in this engine's world.
    HeadlessEngine h{{960, 540}};
    KWindowManager* windows = nullptr;
    KHeadUpDisplayManager* huds = nullptr;
    std::string effectBasePath;
};

}  // namespace

TEST_F(PresentationPictures, MarkersOverObjectsAndTheMessageBox) {
    AddManagers();
    Marker("Hud_O", "Clay");
    Marker("Hud_X", "Violet");
    Marker("Hud_Succeed", "Berry");
    StepPastTheMotion();
    // Read before the box is requested, so this picture holds the markers without a window over
    // them.
    EXPECT_EQ(Match(h.Renderer().ReadFrame(), "Markers"), "");

    windows->ShowMessageBox(eMessageBoxType::YESNO, "공룡 알을 찾았어요!\n다음 방으로 가 볼까요?");
    // ShowMessageBox hands nothing back to wait on, so the manager is polled until the box exists.
    // Only then are the frames of its opening counted.
    ASSERT_TRUE(StepUntil(*h.engine, [&] { return windows->MessageBox() != nullptr; }));
    StepPastTheMotion();
    EXPECT_EQ(Match(h.Renderer().ReadFrame(), "MessageBox"), "");
}

// World3D markers are panels in the scene: turned to the camera above their targets, drawn
// with the 3D view and hidden where a cube stands in front of them.
TEST_F(PresentationPictures, WorldMarkersStandInTheScene) {
    AddManagers();
    Engine::Node::Create("Over Clay")->SetPosition({-1.6f, 1.45f, 0.5f});
    Engine::Node::Create("Behind Violet")->SetPosition({1.9f, 1.2f, 2.6f});
    for (const auto& [name, target] : {std::pair{"Hud_O", "Over Clay"}, std::pair{"Hud_X", "Behind Violet"}}) {
        auto task = huds->MakeHud(eHudType::World3D, name, h.engine->GetWorld().Find(target));
        ASSERT_TRUE(StepUntilDone(*h.engine, task));
        ASSERT_NE(task.Result(), nullptr) << name;
    }
    StepPastTheMotion();
    EXPECT_EQ(Match(h.Renderer().ReadFrame(), "WorldMarkers"), "");
}

TEST_F(PresentationPictures, TheShowcaseCornerWithItsMarkers) {
    // These two nodes are given only a name and a position, so they add nothing visible of their
    // own to the picture.
    Engine::Node::Create("Apple")->SetPosition({-1.6f, 1.3f, 0.5f});
    Engine::Node::Create("Grapes")->SetPosition({1.6f, 1.8f, 1.2f});
    Engine::Node* corner = Engine::Instantiate(*h.engine->GetResources().LoadOrThrow<Engine::Prefab>("Showcase/Windows"));
    ASSERT_NE(corner, nullptr);
    Engine::Node::Create("EventSystem")->AddComponent<Engine::UI::EventSystem>();
    // The canvas can still be null in early frames, so it is tested before its count is read. The
    // picture waits for both markers.
    ASSERT_TRUE(StepUntil(*h.engine, [&] {
        auto* canvas = KHeadUpDisplayManager::Instance()->GetHudCanvas(eHudType::Overlay2D);
        return canvas && canvas->HudCount() == 2;
    }));
    StepPastTheMotion();
    EXPECT_EQ(Match(h.Renderer().ReadFrame(), "ShowcaseWindows"), "");
}

TEST_F(PresentationPictures, TheLoadingWindowPartlyFilled) {
    AddManagers();
    auto task = windows->OpenWindowAsync<KWindow_Loading>();
    ASSERT_TRUE(StepUntilDone(*h.engine, task));
    ASSERT_NE(task.Result(), nullptr);
    task.Result()->SetProgress(0.456f);
    // The frame already drawn predates the new progress, so one more step is needed before reading
    // it.
    h.engine->Step();
    EXPECT_EQ(Match(h.Renderer().ReadFrame(), "LoadingWindow"), "");
}
