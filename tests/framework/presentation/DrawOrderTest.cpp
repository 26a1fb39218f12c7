// The order of a frame's pictures, measured on the drawn pixels: the 3D view, then the
// head-up markers, then every window and popup (of any canvas), then the full-screen fade.
// The O marker (found green #009E73) follows the clay cube on the left of the screen.
#include "engine/core/Node.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "framework/core/KEventHandler.h"
#include "framework/data/assets/KAssetManager.h"
#include "framework/presentation/KHeadUpDisplayManager.h"
#include "framework/presentation/KWindowManager.h"
#include "framework/presentation/KWindow_MessageBox.h"
#include "tests/support/RenderScenes.h"
#include "tests/support/StepFrames.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Kvo;
using namespace TestSupport;

namespace {

constexpr Engine::Color32 kFoundGreen{0x00, 0x9E, 0x73, 255};

int CountNear(const Engine::Image& frame, Engine::Color32 colour) {
    int n = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) n += Near(frame.At(x, y), colour, 4) ? 1 : 0;
    return n;
}

Engine::Node* MakeCanvas(const char* name) {
    Engine::Node* node = Engine::Node::Create(name);
    node->AddComponent<Engine::UI::RectTransform>();
    node->AddComponent<Engine::UI::Canvas>();
    node->AddComponent<Engine::UI::CanvasScaler>();
    return node;
}

// A paper panel over the left half of the screen, where the marker is.
Engine::Node* LeftPanel(Engine::Node* canvas) {
    Engine::Node* node = Engine::Node::Create("Panel", canvas);
    auto* rect = node->AddComponent<Engine::UI::RectTransform>();
    rect->SetAnchors({0, 0}, {0.5f, 1});
    rect->SetSizeDelta({0, 0});
    node->AddComponent<Engine::UI::Image>()->SetColor(Hex(0xFFFDF8));
    return node;
}

class DrawOrder : public ::testing::Test {
protected:
    void SetUp() override {
        KEventHandler::Reset();
        KAssetManager::Reset();
        KAssetManager::SetDefaultAssetType(eAssetType::EngineResources);
        KWindow_base::SetGuiPath("01. Gui/Prefabs/");
        AddCameraAndLight();
        AddStillLife();
        Engine::Node::Create("EventSystem")->AddComponent<Engine::UI::EventSystem>();
    }
    void TearDown() override {
        KEventHandler::Reset();
        KAssetManager::Reset();
        KWindow_base::SetGuiPath("");
    }
    // The windows' canvas with the window and display managers, as the showcase has it.
    void AddManagers() {
        Engine::Node* canvas = MakeCanvas("Windows");
        windows = canvas->AddComponent<KWindowManager>();
        Engine::Node* fade = Engine::Node::Create("Fade", canvas);
        auto* rect = fade->AddComponent<Engine::UI::RectTransform>();
        rect->SetAnchors({0, 0}, {1, 1});
        rect->SetSizeDelta({0, 0});
        windows->_fade_image = fade->AddComponent<Engine::UI::Image>();
        fade->SetActive(false);
        huds = canvas->AddComponent<KHeadUpDisplayManager>();
        huds->SetTemplatePrefix("01. Gui/03. HeadUpDisplay/");
        h.engine->Step();
    }
    void MarkTheClayCube() {
        auto task = huds->MakeHud(eHudType::Overlay2D, "Hud_O", h.engine->GetWorld().Find("Clay"));
        ASSERT_TRUE(StepUntilDone(*h.engine, task));
        ASSERT_NE(task.Result(), nullptr);
        // Past the marker's 200 ms scale-in.
        for (int i = 0; i < 18; ++i) h.engine->Step();
    }
    int GreenPixels() { return CountNear(h.Renderer().ReadFrame(), kFoundGreen); }

    HeadlessEngine h{{960, 540}};
    KWindowManager* windows = nullptr;
    KHeadUpDisplayManager* huds = nullptr;
};

}  // namespace

TEST_F(DrawOrder, TheMarkerShowsOverTheSceneWithNothingInFront) {
    AddManagers();
    MarkTheClayCube();
    EXPECT_GT(GreenPixels(), 200);
}

TEST_F(DrawOrder, APanelOfAnotherCanvasCoversTheMarker) {
    // The interface is there first, as the showcase's is: the markers' canvas starts later.
    LeftPanel(MakeCanvas("Interface"));
    AddManagers();
    MarkTheClayCube();
    EXPECT_EQ(GreenPixels(), 0);
}

TEST_F(DrawOrder, AWindowOrPopupOpenedBeforeTheMarkerStillCoversIt) {
    struct Case {
        const char* what;
        std::function<void(KWindowManager&)> open;
        std::function<bool(KWindowManager&)> shown;
    };
    for (const Case& c : {Case{"a panel on the windows' own canvas", [](KWindowManager& w) { LeftPanel(w.BaseCanvas->GetNode()); },
                               [](KWindowManager&) { return true; }},
                          Case{"the message box and its blocker",
                               [](KWindowManager& w) { w.ShowMessageBox(eMessageBoxType::OK, "공룡 알을 찾았어요!"); },
                               [](KWindowManager& w) { return w.MessageBox() && w.MessageBox()->GetNode()->ActiveInHierarchy(); }}}) {
        SCOPED_TRACE(c.what);
        AddManagers();
        c.open(*windows);
        // The box's template loads on a worker; then past its opening motion.
        ASSERT_TRUE(StepUntil(*h.engine, [&] { return c.shown(*windows); }));
        for (int i = 0; i < 30; ++i) h.engine->Step();
        MarkTheClayCube();
        EXPECT_EQ(GreenPixels(), 0) << "the marker came later, and still draws under it";
        Engine::Object::Destroy(windows->GetNode());
        h.engine->Step();
    }
}

TEST_F(DrawOrder, TheFadeCoversEverythingMarkersAndWindowsIncluded) {
    LeftPanel(MakeCanvas("Interface"));
    AddManagers();
    auto box = windows->OpenWindowAsync<KWindow_MessageBox>(false);
    ASSERT_TRUE(StepUntilDone(*h.engine, box));
    ASSERT_NE(box.Result(), nullptr);
    MarkTheClayCube();
    bool black = false;
    windows->FadeOutIn(0.25f, [&] { black = true; });
    ASSERT_TRUE(StepUntil(*h.engine, [&] { return black; }));
    const Engine::Image frame = h.Renderer().ReadFrame();
    EXPECT_EQ(CountNear(frame, {0, 0, 0, 255}), frame.width * frame.height) << "the whole frame is black at the turn";
}
