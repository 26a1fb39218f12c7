// The showcase's corner of windows and markers, loaded from its prefab beside two props and
// driven by taps: markers over two props, a Yes/No question answered, the loading
// window filling and closing, a fade, and a tap on the scene reported.
#include "app/tamarisk/KPresentationShowcase.h"

#include "engine/Engine.h"
#include "engine/core/Node.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/resources/Prefab.h"
#include "engine/resources/Resources.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "framework/core/KEventHandler.h"
#include "framework/data/assets/KAssetManager.h"
#include "framework/presentation/KHeadUpDisplayManager.h"
#include "framework/presentation/KSoundManager.h"
#include "framework/presentation/KWindowManager.h"
#include "framework/presentation/KWindow_Loading.h"
#include "framework/presentation/KWindow_MessageBox.h"
#include "tests/support/StepFrames.h"

#include <gtest/gtest.h>

#include <string>

using namespace Kvo;
using Engine::Vector2;

namespace {

class KPresentationShowcaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::UI::UISystem::SetScreenSize({1920, 1080});
        KEventHandler::Reset();
        KAssetManager::Reset();
        KWindow_base::SetGuiPath("");
        effectBasePath = KSoundManager::EffectBasePath;
        Engine::Node* eye = Engine::Node::Create("Main Camera");
        eye->SetTag(std::string(Engine::Camera::MainCameraTag));
        eye->SetPosition({0, 5, -10});
        eye->LookAt(Engine::Vector3{0, 1, 1});
        eye->AddComponent<Engine::Camera>();
        Engine::Node::Create("EventSystem")->AddComponent<Engine::UI::EventSystem>();
        auto& store = engine.GetResources();
        // The props the markers follow, as the picking corner names them.
        Engine::Node::Create("Apple")->SetPosition({-1, 1, 0});
        Engine::Node::Create("Grapes")->SetPosition({1.5f, 1, 2});
        root = Engine::Instantiate(*store.LoadOrThrow<Engine::Prefab>("Showcase/Windows"));
        ASSERT_NE(root, nullptr);
        engine.Step();
    }
    void TearDown() override {
        KEventHandler::Reset();
        KAssetManager::Reset();
        KWindow_base::SetGuiPath("");
        KSoundManager::EffectBasePath = effectBasePath;
        Engine::UI::UISystem::Shutdown();
    }
    void Tap(Vector2 at) {
        Engine::Input::QueuePointerDown(at);
        engine.Step();
        Engine::Input::QueuePointerUp(at);
        engine.Step();
    }
    void Tap(Engine::Node* node) {
        ASSERT_NE(node, nullptr);
        const auto c = node->GetComponent<Engine::UI::RectTransform>()->ScreenCorners();
        Tap((c[0] + c[2]) * 0.5f);
    }
    std::string TextOf(const char* path) { return root->Find(path)->GetComponent<Engine::UI::Text>()->GetText(); }

    Engine::Engine engine{Engine::EngineSettings{.contentRoot = TAMARISK_CONTENT "/Resources"},
                          std::make_unique<Engine::NullPlatform>(Vector2{1920, 1080})};
    Engine::Node* root = nullptr;
    std::string effectBasePath;
};

}  // namespace

TEST_F(KPresentationShowcaseTest, MarkersQuestionsLoadingFadeAndTaps) {
    KHeadUpDisplayManager* huds = KHeadUpDisplayManager::Instance();
    ASSERT_TRUE(TestSupport::StepUntil(engine, [&] { return huds->DefaultHudCanvas()->HudCount() == 2; }));
    EXPECT_EQ(huds->DefaultHudCanvas()->GetHud(0)->TargetTM()->Name(), "Apple");
    EXPECT_EQ(huds->DefaultHudCanvas()->GetHud(1)->TargetTM()->Name(), "Grapes");

    KWindowManager* windows = KWindowManager::Instance();
    EXPECT_EQ(windows->GetNode(), root) << "the prefab's manager is the one in use";
    Tap(root->Find("Corner/Ask"));
    ASSERT_TRUE(TestSupport::StepUntil(engine, [&] { return windows->MessageBox() != nullptr; }));
    engine.Step();
    Tap(windows->MessageBox()->_button_yes.Get());
    EXPECT_EQ(TextOf("Corner/Answer/Text"), "대답: 예");

    Tap(root->Find("Corner/OpenLoading"));
    ASSERT_TRUE(TestSupport::StepUntil(engine, [&] { return KWindow_Loading::Instance() != nullptr; }));
    KWindow_Loading* loading = KWindow_Loading::Instance();
    for (int i = 0; i < 240 && loading->GetNode()->ActiveSelf(); ++i) engine.Step();
    EXPECT_FALSE(loading->GetNode()->ActiveSelf()) << "closed once full";
    EXPECT_EQ(loading->LoadingPercent->GetText(), "100 %");

    Tap(root->Find("Corner/Fade"));
    for (int i = 0; i < 240 && TextOf("Corner/Answer/Text") != "화면이 바뀌었어요"; ++i) engine.Step();
    EXPECT_EQ(TextOf("Corner/Answer/Text"), "화면이 바뀌었어요");
    for (int i = 0; i < 240 && root->Find("Popups/Fade") && root->Find("Popups/Fade")->ActiveSelf(); ++i) engine.Step();

    // The corner shows no tap readout; a scene that gives the showcase a text sees its taps there.
    EXPECT_EQ(root->Find("Corner/Tap"), nullptr);
    auto* showcase = root->GetComponent<KPresentationShowcase>();
    ASSERT_NE(showcase, nullptr);
    Engine::Node* readout = Engine::Node::Create("Readout", root->Find("Corner"));
    readout->AddComponent<Engine::UI::RectTransform>();
    showcase->TapText = readout->AddComponent<Engine::UI::Text>();
    Tap(Vector2{300, 200});
    EXPECT_EQ(showcase->TapText->GetText(), "톡! (300, 200)");
}
