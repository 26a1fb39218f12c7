// Signing in from the lobby against the real school service on loopback, by taps only: the
// play button, the id and password fields, the on-screen keyboard's keys (its Latin and digit
// layouts), the login button; then the stages, and the pupil's information from the reply.
// Wrong passwords and ids the service refuses show its own Korean text on the panel, and the
// lobby stays usable.

#include "tests/game/windows/LobbyServiceFixture.h"

namespace {

using namespace LobbyServiceTest;
using LobbySignInTest = LobbyServiceTest::Fixture;

TEST_F(LobbySignInTest, APupilSignsInByTapsOnTheKeyboardAndGoesOnToTheStagesWithTheirInformation) {
    SignInByTaps("pupil1", "sky-1234");
    EXPECT_EQ(Panel()->IdText(), "pupil1");
    EXPECT_EQ(Panel()->PasswordText(), "sky-1234");
    ASSERT_TRUE(StepUntil([] { return NetworkManager::isLogin; }));
    g.Step(2);
    EXPECT_EQ(g.Shown(), Popup::Stage);
    EXPECT_FALSE(NetworkManager::isGuestLogin);
    // The keyboard went with the sign-in panel.
    EXPECT_FALSE(Keyboard()->GetNode()->ActiveInHierarchy());

    // Closed, the stages give way to the lobby's front and its own buttons; play opens them again.
    g.Press("OnClickStage_Close");
    EXPECT_EQ(g.ShownCount(), 0);
    g.Press("OnClickLogin_Open");
    EXPECT_EQ(g.Shown(), Popup::Stage);
    g.Press("OnClickStage_Close");
    g.Press("OnClickInfo_Open");
    EXPECT_EQ(g.LobbyWindow()->InfoPopup.Name->GetText(), "김하늘");
    EXPECT_EQ(g.LobbyWindow()->InfoPopup.School->GetText(), "해오름초등학교");
    EXPECT_EQ(g.LobbyWindow()->InfoPopup.Grade->GetText(), "1반");
}

TEST_F(LobbySignInTest, TheFocusedFieldShowsBetweenTheKeyboardAndTheBottomTenth) {
    g.Press("OnClickLogin_Open");
    LogInPanel* panel = Panel();
    for (Engine::UI::InputField* field : {panel->idInput.Get(), panel->passwordInput.Get()}) {
        TapNode(field->GetNode());
        g.Step(2);
        const auto keys = Keyboard()->GetNode()->GetComponent<Engine::UI::RectTransform>()->ScreenCorners();
        const auto f = field->GetComponent<Engine::UI::RectTransform>()->ScreenCorners();
        const float screenHeight = static_cast<float>(LobbyHarness::kScreen.y);
        EXPECT_LT(std::max(f[0].y, f[1].y), std::min(keys[0].y, keys[1].y)) << "the field is under the keyboard";
        EXPECT_GT(std::min(f[0].y, f[1].y), 0.1f * screenHeight) << "the field reaches into the bottom tenth";
    }
    // Tapping away ends the typing: the keyboard goes and the panel is back in place.
    g.Tap({20, LobbyHarness::kScreen.y * 0.5f});
    g.Step(2);
    EXPECT_FALSE(Keyboard()->GetNode()->ActiveInHierarchy());
    EXPECT_EQ(g.LobbyWindow()->LoginPopup.LoginPanel->Find("Panel")->GetComponent<Engine::UI::RectTransform>()->AnchoredPosition(),
              Engine::Vector2(0, 0));
}

TEST_F(LobbySignInTest, AWrongPasswordShowsTheServicesOwnTextAndTheLobbyStaysUsable) {
    SignInByTaps("pupil1", "sky-9999");
    LogInPanel* panel = Panel();
    ASSERT_TRUE(StepUntil([&] { return panel->errorObject->ActiveSelf(); }));
    const std::string error = panel->errorText->GetText();
    EXPECT_FALSE(error.empty());
    // Korean, from the service: at least one Hangul syllable.
    EXPECT_NE(error.find("\xEB"), std::string::npos) << error;
    EXPECT_FALSE(NetworkManager::isLogin);
    EXPECT_EQ(g.Shown(), Popup::Login);
    // Still usable: out of the sign-in, and in again with the right password.
    g.Press("OnClickLogin_Close");
    EXPECT_EQ(g.ShownCount(), 0);
    SignInByTaps("pupil1", "sky-1234");
    EXPECT_TRUE(StepUntil([] { return NetworkManager::isLogin; }));
}

TEST_F(LobbySignInTest, TheGuestButtonSignsInWithoutTyping) {
    g.Press("OnClickLogin_Open");
    TapNode(Panel()->guestButton->GetNode());
    ASSERT_TRUE(StepUntil([] { return NetworkManager::isLogin; }));
    g.Step(2);
    EXPECT_TRUE(NetworkManager::isGuestLogin);
    EXPECT_EQ(g.Shown(), Popup::Stage);
}

}  // namespace
