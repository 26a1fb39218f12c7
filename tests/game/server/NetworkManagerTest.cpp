// Sign-in, user information, progress saves, session reports and the closing window,
// against the real school service on loopback.
#include "tests/game/server/ServerLinkFixture.h"

#include "engine/base/Log.h"
#include "game/flow/TamNetDataCenter.h"

using namespace ServerLinkTest;
using Kvo::Tamarisk::TamNetDataCenter;

namespace {

class NetworkManagerTest : public Fixture {
protected:
    // Signs pupil1 in with id and password and fetches the user information.
    void SignIn() {
        MakePanel("pupil1", "sky-1234");
        NetworkManager::AndroidLogin(false);
        ASSERT_TRUE(StepUntil([] { return !NetworkManager::uuid.empty(); }));
        NetworkManager::Login();
        ASSERT_TRUE(StepUntil([] { return NetworkManager::isLogin; }));
    }
};

}  // namespace

TEST_F(NetworkManagerTest, SignsInWithIdAndPasswordThenTakesTheSession) {
    auto* panel = MakePanel("pupil1", "sky-1234");
    Engine::Node::Create("Stars")->AddComponent<StarDataManager>();
    NetworkManager::AndroidLogin(false);
    EXPECT_TRUE(NetworkManager::isLoginning);
    ASSERT_TRUE(StepUntil([] { return !NetworkManager::uuid.empty(); }));
    EXPECT_EQ(NetworkManager::uuid.size(), 64u);
    EXPECT_FALSE(panel->GetNode()->ActiveSelf()) << "the panel is hidden after a good sign-in";
    EXPECT_TRUE(NetworkManager::isLoginning) << "and the login buttons send nothing more";
    EXPECT_FALSE(NetworkManager::isLogin);

    const std::string session = NetworkManager::uuid;
    NetworkManager::Login();
    ASSERT_TRUE(StepUntil([] { return NetworkManager::isLogin; }));
    EXPECT_EQ(NetworkManager::userNo, std::to_string(school.UserNo(session)));
    EXPECT_EQ(NetworkManager::uuid, session);
    EXPECT_FALSE(NetworkManager::isGuestLogin);
}

TEST_F(NetworkManagerTest, AWrongPasswordIsShownOnThePanelAndAllowsAnotherTry) {
    auto* panel = MakePanel("pupil1", "wrong");
    NetworkManager::AndroidLogin(false);
    NetworkManager::AndroidLogin(false);  // a second press while signing in: ignored
    ASSERT_TRUE(StepUntil([] { return !NetworkManager::isLoginning; }));
    EXPECT_TRUE(panel->errorObject->ActiveSelf());
    EXPECT_EQ(panel->errorText->GetText(), "아이디 또는 비밀번호가 올바르지 않습니다.");
    EXPECT_TRUE(NetworkManager::uuid.empty());

    panel->passwordInput->SetText("sky-1234");
    NetworkManager::AndroidLogin(false);
    ASSERT_TRUE(StepUntil([] { return !NetworkManager::uuid.empty(); }));
}

TEST_F(NetworkManagerTest, SignInDuringTheClosingWindowShowsThePopupAndQuitsOnConfirm) {
    ASSERT_TRUE(school.database->SetShutdownWindow(SchoolTest::kSchool, School::ShutdownWindow{"00:00", "23:59"}));
    auto* popup = MakePopup();
    MakePanel("pupil1", "sky-1234");
    NetworkManager::AndroidLogin(false);
    ASSERT_TRUE(StepUntil([&] { return popup->IsOpen(); }));
    EXPECT_EQ(popup->message->GetText(), "종료시간이 되어 게임이 종료됩니다.");
    EXPECT_FALSE(popup->cancelButton->ActiveSelf());
    EXPECT_TRUE(NetworkManager::isLoginning) << "code -2 keeps the sign-in closed";
    popup->ConfirmButton();
    EXPECT_TRUE(engine.QuitRequested());
}

TEST_F(NetworkManagerTest, AGuestSignsInWithTheConfiguredAccountAndFetchesNoStars) {
    Engine::Node::Create("Stars")->AddComponent<StarDataManager>();
    MakePanel("", "");
    Engine::LogCapture log;
    NetworkManager::AndroidLogin(true);
    ASSERT_TRUE(StepUntil([] { return !NetworkManager::uuid.empty(); }));
    NetworkManager::Login();
    ASSERT_TRUE(StepUntil([] { return NetworkManager::isLogin; }));
    EXPECT_TRUE(NetworkManager::isGuestLogin);
    engine.RunFrames(30);
    for (const auto& line : log.AllLines()) EXPECT_EQ(line.find("[수신"), std::string::npos) << line;
    for (const auto& line : log.AllLines()) EXPECT_EQ(line.find(SchoolTest::kGuestPassword), std::string::npos) << line;
}

TEST_F(NetworkManagerTest, TheLastStagePutsTheLobbyOnItsLevelChoice) {
    SignIn();
    NetworkManager::StageClear(0, 3, 2);
    ASSERT_TRUE(StepUntil([] { return NetworkManager::Outbox().Entries().empty(); }));

    int shown = 0;
    NetworkManager::OnLastStage = [&](int stage) { shown = stage; };
    TamNetDataCenter::Stage = 1;
    NetworkManager::isLogin = false;
    NetworkManager::Login();
    ASSERT_TRUE(StepUntil([] { return NetworkManager::isLogin; }));
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(TamNetDataCenter::Stage, 3);
    TamNetDataCenter::Stage = 1;
}

TEST_F(NetworkManagerTest, TheClosingWindowOpensAcrossMidnightAndWithinADay) {
    struct Case {
        const char* start;
        const char* end;
        int hour, minute;
        int dayOffset;  // days after the sign-in
        bool open;
    };
    const Case cases[] = {
        {"22:00", "06:00", 5, 59, 0, true},  {"22:00", "06:00", 6, 0, 0, true},   {"22:00", "06:00", 6, 1, 0, false},
        {"22:00", "06:00", 21, 59, 0, false}, {"22:00", "06:00", 22, 0, 0, true}, {"22:00", "06:00", 3, 0, 1, true},
        {"09:00", "15:00", 8, 59, 0, false}, {"09:00", "15:00", 12, 0, 0, true}, {"09:00", "15:00", 15, 1, 0, false},
        {"09:00", "15:00", 12, 0, 1, false},
    };
    SignIn();
    for (const Case& c : cases) {
        ASSERT_TRUE(school.database->SetShutdownWindow(SchoolTest::kSchool, School::ShutdownWindow{c.start, c.end}));
        NetworkManager::Clock = [] { return LocalDateTime{2026, 12, 24, 12, 0, 0}; };
        NetworkManager::isLogin = false;
        NetworkManager::shutDownStartDateTime = NetworkManager::shutDownEndDateTime = LocalDateTime::MinValue();
        NetworkManager::Login();
        ASSERT_TRUE(StepUntil([] { return NetworkManager::isLogin; }));
        // Ask the popup from a fresh box each time: an open box ignores later requests.
        auto* popup = MakePopup();
        NetworkManager::Clock = [c] { return LocalDateTime{2026, 12, 24 + c.dayOffset, c.hour, c.minute, 0}; };
        engine.Step();
        EXPECT_EQ(popup->IsOpen(), c.open) << c.start << "-" << c.end << " at day+" << c.dayOffset << " " << c.hour
                                           << ":" << c.minute;
        Engine::Object::DestroyImmediate(popup->GetNode());
    }
}

TEST_F(NetworkManagerTest, NoUserNumberMeansNoProgressSaveAndNoReport) {
    NetworkManager::Instance();
    NetworkManager::StageClear(0, 1, 1);
    NetworkManager::QuitGame(false);
    EXPECT_TRUE(NetworkManager::Outbox().Entries().empty());
}

TEST(LocalDateTimeTest, ParsesOnlyTheExactForm) {
    EXPECT_EQ(LocalDateTime::ParseExact("2026-12-24 22:05"), (LocalDateTime{2026, 12, 24, 22, 5, 0}));
    for (const char* bad : {"2026-12-24 7:05", "2026-12-24 24:00", "2026-02-30 10:00", "2026-12-24T22:05", "", "22:05",
                            "2026-12-24 22:05:00"})
        EXPECT_THROW(LocalDateTime::ParseExact(bad), std::invalid_argument) << bad;
}
