// The sign-in panel and the popup box as the scenes load them: every binding in place, the
// password masked until the eye is pressed, the box's buttons running their action and then
// closing it, touch targets of 160 px or more, and pictures that match the references in
// tests/fixtures/server (TAMARISK_UPDATE_REFERENCES=1 rewrites them).
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Prefab.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/server/LogInPanel.h"
#include "game/server/NetworkManager.h"
#include "game/server/PopupManager.h"
#include "tests/support/ImageCompare.h"
#include "tests/support/RenderScenes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using namespace Engine;
using namespace Kvo::Tamarisk;
using namespace TestSupport;

namespace {

const std::filesystem::path kPictures = TAMARISK_FIXTURES "/server";
constexpr Vector2Int kScreen{1280, 720};

// Same tolerance as the renderer's pictures: llvmpipe is exact here, other Mesa builds may round.
std::string Match(const Engine::Image& actual, const std::string& name) {
    return MatchReferenceIn(kPictures, actual, name, 3, 60);
}

class ServerPrefab : public ::testing::Test {
protected:
    ServerPrefab() {
        NetworkManager::ResetSession();
        // The scene's one event system, which the prefabs leave to the scene.
        Node::Create("EventSystem")->AddComponent<UI::EventSystem>();
        // A camera clears each frame to the sky, as the lobby behind the panel would show.
        AddCameraAndLight();
    }
    ~ServerPrefab() override { NetworkManager::ResetSession(); }

    Node* Load(const char* path) {
        auto prefab = h.engine->GetResources().LoadOrThrow<Prefab>(path);
        Node* root = Instantiate(*prefab);
        EXPECT_NE(root, nullptr) << path;
        return root;
    }
    static Vector2 Centre(Node* n) {
        const auto c = n->GetComponent<UI::RectTransform>()->ScreenCorners();
        return (c[0] + c[2]) * 0.5f;
    }
    // The smaller side of the node's rectangle in pixels of the 1920x1080 reference canvas.
    static float ReferenceSide(Node* n) {
        const auto c = n->GetComponent<UI::RectTransform>()->ScreenCorners();
        const float scale = std::min(kScreen.x / 1920.0f, kScreen.y / 1080.0f);
        return std::min(std::abs(c[2].x - c[0].x), std::abs(c[2].y - c[0].y)) / scale;
    }
    void Tap(Node* n) {
        const Vector2 p = Centre(n);
        Input::QueuePointerDown(p);
        h.engine->Step();
        Input::QueuePointerUp(p);
        h.engine->Step();
    }
    std::string Picture(const std::string& name) {
        h.engine->Step();
        return Match(h.Renderer().ReadFrame(), name);
    }

    HeadlessEngine h{kScreen};
};

TEST_F(ServerPrefab, EveryButtonAndFieldIsATouchTargetOf160PixelsOrMore) {
    for (const char* path : {"01. Gui/Prefabs/LogInPanel", "01. Gui/Prefabs/PopupManager"}) {
        Node* root = Load(path);
        ASSERT_NE(root, nullptr);
        if (auto* popup = root->GetComponent<PopupManager>()) popup->PopupOpen(true, "확인해 주세요");
        h.engine->Step();
        int targets = 0;
        for (auto* control : root->GetComponentsInChildren<UI::Selectable>(true)) {
            ++targets;
            EXPECT_GE(ReferenceSide(control->GetNode()), 159.5f) << path << ": " << control->GetNode()->Name();
        }
        EXPECT_GE(targets, 2) << path;
        Object::DestroyImmediate(root);
    }
}

TEST_F(ServerPrefab, TheLoginPanelMasksThePasswordUntilTheEyeIsPressedAndShowsErrors) {
    Node* root = Load("01. Gui/Prefabs/LogInPanel");
    ASSERT_NE(root, nullptr);
    auto* panel = root->GetComponent<LogInPanel>();
    ASSERT_NE(panel, nullptr);
    for (bool bound : {panel->idInput.Get() != nullptr, panel->passwordInput.Get() != nullptr,
                       panel->errorText.Get() != nullptr, panel->errorObject.Get() != nullptr,
                       panel->loginButton.Get() != nullptr, panel->guestButton.Get() != nullptr,
                       panel->viewPassword.Get() != nullptr})
        EXPECT_TRUE(bound);
    ASSERT_TRUE(panel->passwordInput && panel->viewPassword && panel->errorObject && panel->errorText);
    EXPECT_EQ(panel->passwordInput->contentType, UI::eContentType::Password);
    EXPECT_FALSE(panel->errorObject->ActiveSelf()) << "no error line before an error comes";
    EXPECT_EQ(Picture("LogInPanel"), "");

    panel->idInput->SetText("pupil1");
    panel->passwordInput->SetText("sky-1234");
    // Each press of the eye flips the field between plain text and masked.
    for (auto expected : {UI::eContentType::Standard, UI::eContentType::Password, UI::eContentType::Standard}) {
        Tap(panel->viewPassword->GetNode());
        EXPECT_EQ(panel->passwordInput->contentType, expected);
    }
    panel->ErrorPopup("아이디 또는 비밀번호가 올바르지 않습니다.");
    EXPECT_TRUE(panel->errorObject->ActiveSelf());
    EXPECT_EQ(Picture("LogInPanelError"), "");
}

TEST_F(ServerPrefab, ThePopupButtonsRunTheirActionAndCloseTheBox) {
    struct Case {
        bool isCancel;
        const char* button;  // the button pressed
        int confirms, cancels;
        const char* picture;
    };
    const Case cases[] = {
        {true, "ConfirmButton", 1, 0, "PopupConfirmCancel"},
        {true, "CancelButton", 0, 1, nullptr},
        {false, "ConfirmButton", 1, 0, "PopupConfirm"},
    };
    Node* root = Load("01. Gui/Prefabs/PopupManager");
    ASSERT_NE(root, nullptr);
    auto* popup = root->GetComponent<PopupManager>();
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(PopupManager::Instance(), popup);
    EXPECT_FALSE(popup->IsOpen()) << "the box is hidden when the scene starts";
    for (const Case& c : cases) {
        int confirms = 0, cancels = 0;
        popup->PopupOpen(c.isCancel, "종료시간이 되어 게임이 종료됩니다.", [&] { ++confirms; }, [&] { ++cancels; });
        ASSERT_TRUE(popup->IsOpen());
        EXPECT_EQ(popup->cancelButton->ActiveSelf(), c.isCancel);
        if (c.picture) {
            EXPECT_EQ(Picture(c.picture), "") << c.picture;
        }
        Node* pressed = root->Find(std::string("Box/Panel/Buttons/") + c.button);
        ASSERT_NE(pressed, nullptr) << c.button;
        Tap(pressed);
        EXPECT_EQ(confirms, c.confirms) << c.button;
        EXPECT_EQ(cancels, c.cancels) << c.button;
        EXPECT_FALSE(popup->IsOpen()) << c.button << " closes the box";
        // Closing forgets both actions: pressing again after a fresh open without them runs nothing.
        popup->PopupOpen(c.isCancel, "다시");
        Tap(pressed);
        EXPECT_EQ(confirms + cancels, c.confirms + c.cancels) << c.button;
    }
}

}  // namespace
