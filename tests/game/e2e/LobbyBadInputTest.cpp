// The sign-in under bad conditions and bad input: no service at the address, a service that
// answers garbage, an id with Korean letters and spaces, a password of 10,000 characters
// pasted in, a launch link with a malformed session id. Each ends in a Korean message on the
// panel, the lobby stays usable, a double tap sends once, and no secret reaches the log.

#include "tests/game/windows/LobbyServiceFixture.h"

#include "game/server/DeepLinkManager.h"
#include "tests/support/ScriptedHttpServer.h"

namespace {

using namespace LobbyServiceTest;
using TestSupport::ScriptedHttpServer;

class LobbyBadInputTest : public Fixture {
protected:
    void UseAddress(const std::string& url) {
        NetworkSettings s = NetworkManager::Settings();
        s.serverUrl = url;
        s.testServerUrl = url + "/api/";
        s.requestTimeoutSeconds = 1;
        NetworkManager::Configure(s);
    }
    std::string ErrorLine() { return Panel()->errorObject->ActiveSelf() ? Panel()->errorText->GetText() : std::string(); }
    void ExpectLobbyUsable() {
        g.Press("OnClickLogin_Close");
        EXPECT_EQ(g.ShownCount(), 0);
        g.Press("OnClickInfo_Open");
        EXPECT_EQ(g.Shown(), Popup::Info);
        g.Press("OnClick_ClosePopup");
        EXPECT_FALSE(g.h.engine->GetWorld().HasQuit());
    }
};

TEST_F(LobbyBadInputTest, NoServiceAtTheAddressSaysSoInKoreanAndTheLobbyStaysUsable) {
    UseAddress("http://127.0.0.1:" + std::to_string(ScriptedHttpServer::ClosedPort()));
    g.Press("OnClickLogin_Open");
    TapNode(Panel()->guestButton->GetNode());
    ASSERT_TRUE(StepUntil([&] { return !ErrorLine().empty(); }, 60 * 60));
    EXPECT_EQ(ErrorLine(), TamWindow_Lobby::NoAnswerMessage);
    EXPECT_FALSE(NetworkManager::isLogin);
    ExpectLobbyUsable();
}

TEST_F(LobbyBadInputTest, GarbageFromTheServiceSaysSoAndADoubleTapSendsOnce) {
    ScriptedHttpServer server([](const TestSupport::RecordedRequest&, ScriptedHttpServer::Connection& c) {
        c.Reply(200, "<html>공사 중</html>\x01\xff", "text/html");
    });
    UseAddress("http://127.0.0.1:" + std::to_string(server.Port()));
    g.Press("OnClickLogin_Open");
    Engine::Node* guest = Panel()->guestButton->GetNode();
    TapNode(guest);
    TapNode(guest);
    ASSERT_TRUE(StepUntil([&] { return !ErrorLine().empty(); }, 60 * 30));
    EXPECT_EQ(ErrorLine(), TamWindow_Lobby::NoAnswerMessage);
    EXPECT_EQ(server.Requests().size(), 1u);
    ExpectLobbyUsable();
}

TEST_F(LobbyBadInputTest, AnIdWithKoreanLettersAndSpacesGetsTheServicesOwnKoreanText) {
    g.Press("OnClickLogin_Open");
    LogInPanel* panel = Panel();
    TapNode(panel->idInput->GetNode());
    // 하늘 01 on the keyboard: two syllables, a space, two digits.
    for (const char* key : {"Row1/Key ㅎ", "Row1/Key ㅏ", "Row1/Key ㄴ", "Row2/Key ㅡ", "Row1/Key ㄹ"}) TapKey(key);
    TapKey("Row3/Key 띄어쓰기");
    Type("01");
    EXPECT_EQ(panel->IdText(), "하늘 01");
    TapKey("Row3/Key 입력");
    g.Step();
    Type("sky-1234");
    TapKey("Row3/Key 입력");
    ASSERT_TRUE(StepUntil([&] { return !ErrorLine().empty(); }));
    EXPECT_NE(ErrorLine(), TamWindow_Lobby::NoAnswerMessage);
    EXPECT_NE(ErrorLine().find("\xEB"), std::string::npos) << ErrorLine();
    EXPECT_FALSE(NetworkManager::isLogin);
    ExpectLobbyUsable();
}

TEST_F(LobbyBadInputTest, APastedPasswordOfTenThousandCharactersIsCutToTheFieldAndRefused) {
    Engine::LogCapture log;
    g.Press("OnClickLogin_Open");
    LogInPanel* panel = Panel();
    TapNode(panel->idInput->GetNode());
    Type("pupil1");
    TapNode(panel->passwordInput->GetNode());
    panel->passwordInput->InsertText(std::string(10000, 'x'));
    EXPECT_LE(panel->PasswordText().size(), 20u);
    TapKey("Row3/Key 입력");
    ASSERT_TRUE(StepUntil([&] { return !ErrorLine().empty(); }));
    EXPECT_NE(ErrorLine(), TamWindow_Lobby::NoAnswerMessage);
    ExpectLobbyUsable();
    // The right password then signs in; neither password, nor the session, is in the log.
    SignInByTaps("pupil1", "sky-1234");
    ASSERT_TRUE(StepUntil([] { return NetworkManager::isLogin; }));
    for (const std::string& line : log.AllLines()) {
        EXPECT_EQ(line.find("sky-1234"), std::string::npos) << line;
        EXPECT_EQ(line.find("xxxxxxxxxx"), std::string::npos) << line;
        EXPECT_EQ(line.find(NetworkManager::uuid), std::string::npos) << line;
    }
}

TEST_F(LobbyBadInputTest, AMalformedLaunchSessionIsNotSentAndTheSignInShows) {
    for (const char* link : {"tamarisk://launch?uuid=not%20a%20session!", "tamarisk://launch?uuid=", "--uuid=a/../b", "--uuid=' OR 1=1"}) {
        NetworkManager::uuid.clear();
        DeepLinkManager::DeepLinkHandle(DeepLinkManager::FromLaunch({link}));
        EXPECT_EQ(NetworkManager::uuid, "") << link;
    }
    const std::string good(64, 'a');
    DeepLinkManager::DeepLinkHandle(DeepLinkManager::FromLaunch({"--uuid=" + good}));
    EXPECT_EQ(NetworkManager::uuid, good);
    NetworkManager::uuid.clear();
    g.Press("OnClickLogin_Open");
    g.StepSeconds(0.5f);
    EXPECT_EQ(g.Shown(), Popup::Login);
    EXPECT_FALSE(g.h.engine->GetWorld().HasQuit());
}

}  // namespace
