// The showcase interface loaded from its prefab and drawn headless: it loads with every
// binding in place, its button opens the second panel, its list scrolls, and its pictures
// match the references in tests/engine/ui/pictures (TAMARISK_UPDATE_REFERENCES=1 rewrites them).
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Prefab.h"
#include "engine/resources/Resources.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "tests/support/ImageCompare.h"
#include "tests/support/RenderScenes.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace Engine;
using namespace Engine::UI;
using namespace TestSupport;

namespace {

const std::filesystem::path kPictures = TAMARISK_SOURCE_DIR "/tests/engine/ui/pictures";

// Same tolerance as the renderer's pictures: llvmpipe is exact here, other Mesa builds may round.
std::string Match(const Engine::Image& actual, const std::string& name) {
    return MatchReferenceIn(kPictures, actual, name, 3, 60);
}

class InterfacePictures : public ::testing::Test {
protected:
    void SetUp() override {
        auto prefab = h.engine->GetResources().LoadOrThrow<Prefab>("Showcase/Interface");
        root = Instantiate(*prefab);
        ASSERT_NE(root, nullptr);
    }
    Vector2 Centre(const char* path) {
        Node* n = root->Find(path);
        EXPECT_NE(n, nullptr) << path;
        const auto c = n->GetComponent<RectTransform>()->ScreenCorners();
        return (c[0] + c[2]) * 0.5f;
    }
    void Tap(Vector2 p) {
        Input::QueuePointerDown(p);
        h.engine->Step();
        Input::QueuePointerUp(p);
        h.engine->Step();
    }
    HeadlessEngine h{{1280, 720}};
    Node* root = nullptr;
};

TEST_F(InterfacePictures, TheShowcaseLoadsDrawsAndAnswersTaps) {
    h.engine->Step();
    EXPECT_EQ(root->Find("Panels/ListPanel/Viewport/Content")->ChildCount(), 50u);
    EXPECT_EQ(Match(h.Renderer().ReadFrame(), "Showcase"), "");

    Tap(Centre("Panels/MainPanel/OpenButton"));
    EXPECT_TRUE(root->Find("Panels/EggPanel")->ActiveSelf());
    h.engine->Step();
    EXPECT_EQ(Match(h.Renderer().ReadFrame(), "ShowcaseEggPanel"), "");
    Tap(Centre("Panels/EggPanel/CloseButton"));
    EXPECT_FALSE(root->Find("Panels/EggPanel")->ActiveSelf());
}

TEST_F(InterfacePictures, TheListScrollsAndTheKeyboardTypesKorean) {
    h.engine->Step();
    auto* scroll = root->Find("Panels/ListPanel/Viewport")->GetComponent<ScrollRect>();
    const Vector2 list = Centre("Panels/ListPanel/Viewport");
    Input::QueueScroll({0, -20});
    Input::QueuePointerMove(list);
    h.engine->Step();
    EXPECT_LT(scroll->VerticalNormalizedPosition(), 1.0f);

    Tap(Centre("Panels/MainPanel/NameField"));
    Tap(Centre("Panels/MainPanel/KeyboardButton"));
    ASSERT_TRUE(root->Find("KeyboardLayer/Keyboard")->ActiveSelf());
    h.engine->Step();
    for (const char* key : {"Row1/Key ㅎ", "Row1/Key ㅏ", "Row1/Key ㄴ"}) Tap(Centre((std::string("KeyboardLayer/Keyboard/") + key).c_str()));
    h.engine->Step();
    EXPECT_EQ(Match(h.Renderer().ReadFrame(), "ShowcaseKeyboard"), "");
    auto* field = root->Find("Panels/MainPanel/NameField")->GetComponent<InputField>();
    EXPECT_EQ(field->CompositionString(), "한");
}

}  // namespace
