#pragma once
// The lobby in the game's scene against the real school service on loopback (the service of
// tests/services/school, settings that trust its certificate and keep retry pauses short, an
// outbox in a fresh folder), with sign-in by taps on the on-screen keyboard.

#include "tests/game/windows/LobbyHarness.h"

#include "backends/curl/CurlWebTransport.h"
#include "engine/ui/InputField.h"
#include "engine/ui/KoreanKeyboard.h"
#include "game/server/LogInPanel.h"
#include "game/server/NetworkManager.h"
#include "tests/services/school/SchoolTestServer.h"

#include <cstring>

namespace LobbyServiceTest {

using namespace Kvo::Tamarisk;
using TestSupport::LobbyHarness;
using Popup = TamWindow_Lobby::ePopupType;
using Layout = Engine::UI::KoreanKeyboard::eLayout;

constexpr const char* kLatin = "qwertyuiopasdfghjklzxcvbnm";
constexpr const char* kDigits = "1234567890-_.@!?#*/+=,:;'~";
// The keys' names: the jamo each key carries in the Hangul layout, in the same order.
const char* const kJamo[] = {"ㅂ", "ㅈ", "ㄷ", "ㄱ", "ㅅ", "ㅛ", "ㅕ", "ㅑ", "ㅐ", "ㅔ", "ㅁ", "ㄴ", "ㅇ",
                             "ㄹ", "ㅎ", "ㅗ", "ㅓ", "ㅏ", "ㅣ", "ㅋ", "ㅌ", "ㅊ", "ㅍ", "ㅠ", "ㅜ", "ㅡ"};

class Fixture : public ::testing::Test {
protected:
    Fixture() {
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
    ~Fixture() override { g.h.engine->Web().SetTransport(nullptr); }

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

}  // namespace LobbyServiceTest
