// Signing in from the lobby against the real school service on loopback, by taps only: the
// play button, the id and password fields, the on-screen keyboard's keys (its Latin and digit
// layouts), the login button; then the stages, and the pupil's information from the reply.
// Wrong passwords and ids the service refuses show its own Korean text on the panel, and the
// lobby stays usable.

#include "tests/game/windows/LobbyHarness.h"

#include "backends/curl/CurlWebTransport.h"
#include "engine/ui/InputField.h"
#include "engine/ui/KoreanKeyboard.h"
#include "server/LogInPanel.h"
#include "server/NetworkManager.h"
#include "tests/services/school/SchoolTestServer.h"

#include <cstring>

namespace {

using namespace Kvo::Tamarisk;
using TestSupport::LobbyHarness;
using Popup = TamWindow_Lobby::ePopupType;
using Layout = Engine::UI::KoreanKeyboard::eLayout;

constexpr const char* kLatin = "qwertyuiopasdfghjklzxcvbnm";
constexpr const char* kDigits = "1234567890-_.@!?#*/+=,:;'~";
// The keys' names: the jamo each key carries in the Hangul layout, in the same order.
const char* const kJamo[] = {"ㅂ", "ㅈ", "ㄷ", "ㄱ", "ㅅ", "ㅛ", "ㅕ", "ㅑ", "ㅐ", "ㅔ", "ㅁ", "ㄴ", "ㅇ",
                             "ㄹ", "ㅎ", "ㅗ", "ㅓ", "ㅏ", "ㅣ", "ㅋ", "ㅌ", "ㅊ", "ㅍ", "ㅠ", "ㅜ", "ㅡ"};

class LobbySignInTest : public ::testing::Test {
protected:
    LobbySignInTest() {
        g.h.engine->Web().SetTransport(std::make_unique<Backends::CurlWebTransport>());
        NetworkSettings s;
        s.serverUrl = "https://127.0.0.1:" + std::to_string(school.service->HttpsPort());
        s.testServerUrl = s.serverUrl + "/api/";
        s.guestLoginId = SchoolTest::kGuestId;
        s.guestPassword = SchoolTest::kGuestPassword;
        s.caFile = school.certificate;
        s.requestTimeoutSeconds = 5;
        s.retryPauseSeconds = 0.01;
        s.retryPauseCapSeconds = 0.05;
        s.outboxFolder = outbox.Path().string();
        NetworkManager::Configure(s);
        NetworkManager::isGuestLogin = false;
        g.OpenLobby();
    }
    ~LobbySignInTest() override { g.h.engine->Web().SetTransport(nullptr); }

    LogInPanel* Panel() { return g.LobbyWindow()->LoginPopup.LoginPanel->GetComponent<LogInPanel>(); }
    Engine::UI::KoreanKeyboard* Keyboard() { return g.LobbyWindow()->LoginPopup.Keyboard.Get(); }

    void TapNode(Engine::Node* node) {
        ASSERT_NE(node, nullptr);
        ASSERT_TRUE(node->ActiveInHierarchy()) << node->Name();
        g.Tap(LobbyHarness::Centre(node));
    }
    void TapKey(const std::string& name) { TapNode(Keyboard()->GetNode()->Find(name)); }
    void SwitchTo(Layout layout) {
        for (int i = 0; i < 3 && Keyboard()->Layout() != layout; ++i) TapKey("Row3/Key ABC");
        ASSERT_EQ(Keyboard()->Layout(), layout);
    }
    // Types the text on the on-screen keyboard, key by key.
    void Type(const std::string& text) {
        for (char c : text) {
            if (const char* at = std::strchr(kLatin, c)) {
                SwitchTo(Layout::Latin);
                const auto i = static_cast<std::size_t>(at - kLatin);
                TapKey(std::string(i < 10 ? "Row0" : i < 19 ? "Row1" : "Row2") + "/Key " + kJamo[i]);
            } else if (const char* d = std::strchr(kDigits, c)) {
                SwitchTo(Layout::Digits);
                const auto i = static_cast<std::size_t>(d - kDigits);
                TapKey(std::string(i < 10 ? "Row0" : i < 19 ? "Row1" : "Row2") + "/Key " + kJamo[i]);
            } else {
                FAIL() << "no key types '" << c << "'";
            }
        }
    }
    void SignInByTaps(const std::string& id, const std::string& password) {
        g.Press("OnClickLogin_Open");
        ASSERT_EQ(g.Shown(), Popup::Login);
        LogInPanel* panel = Panel();
        TapNode(panel->idInput->GetNode());
        ASSERT_TRUE(Keyboard()->GetNode()->ActiveInHierarchy());
        ASSERT_EQ(Keyboard()->Target(), panel->idInput.Get());
        Type(id);
        // Enter goes on to the password, and there signs in.
        TapKey("Row3/Key 입력");
        g.Step();
        ASSERT_TRUE(panel->passwordInput->IsFocused());
        ASSERT_EQ(Keyboard()->Target(), panel->passwordInput.Get());
        Type(password);
        TapKey("Row3/Key 입력");
    }
    template <class Predicate>
    bool StepUntil(Predicate done, int frames = 600) {
        for (int i = 0; i < frames && !done(); ++i) g.Step();
        return done();
    }

    SchoolTest::SchoolTestServer school;
    TestSupport::TempFolder outbox{"tamarisk-lobby-outbox"};
    LobbyHarness g;
};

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

    g.Press("OnClickStage_Close");  // back to the lobby's start: signed in, so the stages again
    EXPECT_EQ(g.Shown(), Popup::Stage);
    g.LobbyWindow()->OpenPopup(Popup::Max);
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
