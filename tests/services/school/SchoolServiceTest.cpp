// The school service's calls through real HTTPS requests to a server on a loopback port.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <ctime>
#include <thread>
#include <vector>

#include "engine/base/Log.h"

#include "tests/services/school/SchoolTestServer.h"

namespace {

using SchoolTest::SchoolTestServer;
using Json = nlohmann::json;

TEST(SchoolServiceTest, SignsInAndAnswersUserInfo) {
    SchoolTestServer server;
    const std::string uuid = server.Login("pupil2", "sea-5678");
    ASSERT_TRUE(School::SchoolSecrets::LooksLikeSessionId(uuid));

    const Json info = server.UserInfo(uuid);
    EXPECT_EQ(info["code"], 1);
    EXPECT_EQ(info["data"]["uuid"], uuid);
    EXPECT_EQ(info["data"]["isGuest"], false);
    EXPECT_EQ(info["data"]["name"], "이 바다, 둘째");
    EXPECT_EQ(info["data"]["className"], "1반");
    EXPECT_GT(info["data"]["userNo"].get<std::int64_t>(), 0);
    EXPECT_EQ(info["lastGrade"], 0);
    EXPECT_EQ(info["lastStage"], 0);
    EXPECT_EQ(info["lastLevel"], 0);
    EXPECT_FALSE(info.contains("startTime"));
    EXPECT_FALSE(info.contains("endTime"));

    const std::string guest = server.Login(SchoolTest::kGuestId, SchoolTest::kGuestPassword);
    ASSERT_FALSE(guest.empty());
    EXPECT_NE(guest, uuid);
    EXPECT_EQ(server.UserInfo(guest)["data"]["isGuest"], true);
}

// Nothing of the guest's is kept, its sessions included: ended ones go at the next sign-in.
TEST(SchoolServiceTest, GuestSessionsDoNotPileUp) {
    SchoolTestServer server;
    const std::int64_t guestNo = server.UserNo(server.Login(SchoolTest::kGuestId, SchoolTest::kGuestPassword));
    const auto guestSessions = [&] { return server.database->PupilSessions(guestNo).size(); };
    server.clock += 24 * 60 * 60;
    for (int day = 0; day < 5; ++day) {
        ASSERT_FALSE(server.Login(SchoolTest::kGuestId, SchoolTest::kGuestPassword).empty());
        ASSERT_FALSE(server.Login(SchoolTest::kGuestId, SchoolTest::kGuestPassword).empty());
        EXPECT_EQ(guestSessions(), 2u) << "the two live ones, none of earlier days";
        server.clock += 24 * 60 * 60;
    }
}

TEST(SchoolServiceTest, PlainHttpServesTheSameCalls) {
    SchoolTestServer server;
    httplib::Client client("127.0.0.1", server.service->HttpPort());
    const httplib::Params form{{"gameNo", "17"}, {"loginId", "pupil1"}, {"loginPw", "sky-1234"}};
    const auto result = client.Post("/api/game/login", form);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    EXPECT_EQ(Json::parse(result->body)["code"], 1);
}

TEST(SchoolServiceTest, UnknownIdAndWrongPasswordGetTheSameAnswer) {
    SchoolTestServer server;
    const struct {
        const char* id;
        const char* password;
    } attempts[] = {
        {"pupil1", "wrong-password"}, {"nobody", "sky-1234"},         {"pupil1", ""},
        {"", "sky-1234"},             {"pupil1' OR '1'='1", "x' OR 1=1 --"}, {"PUPIL1", "sky-1234"},
    };
    int status = 0;
    const Json first = server.Post("game/login", {{"gameNo", "17"}, {"loginId", attempts[0].id}, {"loginPw", attempts[0].password}}, &status);
    EXPECT_EQ(status, 200);
    EXPECT_EQ(first["code"], -1);
    EXPECT_FALSE(first.value("error", "").empty());
    for (const auto& attempt : attempts) {
        SCOPED_TRACE(attempt.id);
        server.clock += 3600;  // a fresh window each time: no lock shows up here
        const Json reply = server.Post("game/login", {{"gameNo", "17"}, {"loginId", attempt.id}, {"loginPw", attempt.password}});
        EXPECT_EQ(reply, first);
    }
}

TEST(SchoolServiceTest, RepeatedFailuresLockAnId) {
    SchoolTestServer server;
    Engine::LogCapture log;
    const auto fail = [&] { return server.Post("game/login", {{"gameNo", "17"}, {"loginId", "pupil1"}, {"loginPw", "nope"}}); };
    const Json wrong = fail();
    for (int i = 1; i < 4; ++i) EXPECT_EQ(fail(), wrong);
    fail();
    // Locked: even the right password is refused, with the failure code the game shows.
    const Json locked = server.Post("game/login", {{"gameNo", "17"}, {"loginId", "pupil1"}, {"loginPw", "sky-1234"}});
    EXPECT_EQ(locked["code"], -1);
    EXPECT_NE(locked["error"], wrong["error"]);
    EXPECT_EQ(server.Login("pupil2", "sea-5678").size(), 64u) << "another id is not locked";
    server.clock += 29;
    EXPECT_TRUE(server.Login("pupil1", "sky-1234").empty());
    server.clock += 1;
    EXPECT_FALSE(server.Login("pupil1", "sky-1234").empty());

    // An unknown id locks the same way, so a lock tells nothing about an account.
    for (int i = 0; i < 5; ++i) server.Post("game/login", {{"gameNo", "17"}, {"loginId", "ghost"}, {"loginPw", "x"}});
    EXPECT_EQ(server.Post("game/login", {{"gameNo", "17"}, {"loginId", "ghost"}, {"loginPw", "x"}})["error"], locked["error"]);
    EXPECT_EQ(log.Lines(Engine::LogLevel::Warning),
              std::vector<std::string>(2, "[SchoolService] sign-in paused after repeated failures (from 127.0.0.1)"));
}

// The failing client on the failing id pauses first; the id from everywhere only after more
// failures; every pause is at most a minute, and a quiet spell starts over.
TEST(LoginThrottleTest, PausesGrowToAMinuteAndNoMore) {
    School::LoginThrottle throttle(School::LoginThrottle::Limits{});
    std::int64_t now = 1000;
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(throttle.RecordFailure("Pupil1", "10.0.0.1", now));
    EXPECT_EQ(throttle.WaitSeconds("pupil1", "10.0.0.1", now), 0);
    EXPECT_TRUE(throttle.RecordFailure("pupil1", "10.0.0.1", now));
    const struct {
        const char* address;
        std::int64_t wait;
    } afterFive[] = {{"10.0.0.1", 30}, {"10.0.0.2", 0}};
    for (const auto& item : afterFive) EXPECT_EQ(throttle.WaitSeconds("PUPIL1", item.address, now), item.wait) << item.address;
    // Each further failure costs a pause: 60 s, then 60 s again, never more.
    for (std::int64_t pause : {30, 60, 60}) {
        now += pause;
        EXPECT_EQ(throttle.WaitSeconds("pupil1", "10.0.0.1", now), 0);
        EXPECT_TRUE(throttle.RecordFailure("pupil1", "10.0.0.1", now));
        EXPECT_EQ(throttle.WaitSeconds("pupil1", "10.0.0.1", now), 60);
    }
    // Eight failures on the id so far; two more from elsewhere pause the id everywhere.
    EXPECT_FALSE(throttle.RecordFailure("pupil1", "10.0.0.2", now));
    EXPECT_TRUE(throttle.RecordFailure("pupil1", "10.0.0.2", now));
    EXPECT_EQ(throttle.WaitSeconds("pupil1", "10.0.0.3", now), 30);
    EXPECT_EQ(throttle.WaitSeconds("pupil2", "10.0.0.3", now), 0) << "other ids are not paused";
    now += 60 + 600;
    EXPECT_EQ(throttle.WaitSeconds("pupil1", "10.0.0.1", now), 0);
    EXPECT_FALSE(throttle.RecordFailure("pupil1", "10.0.0.1", now)) << "a quiet spell starts over";
    EXPECT_EQ(School::LoginThrottle::KoreanDuration(30), "30초");
    EXPECT_EQ(School::LoginThrottle::KoreanDuration(60), "1분");
}

// One pupil failing over and over from a classroom's shared address, and strangers failing
// on a classmate's id, hold nobody else up; a right password waits at most a minute.
TEST(SchoolServiceTest, AClassroomBehindOneAddressKeepsSigningIn) {
    SchoolTestServer server;
    auto& service = *server.service;
    const auto login = [&](const char* id, const char* password, const std::string& address) {
        return Json::parse(service.Call("game/login", {{"gameNo", "17"}, {"loginId", id}, {"loginPw", password}}, address).body);
    };
    const std::string classroom = "10.1.1.1";
    for (int i = 0; i < 30; ++i) {
        login("pupil3", "wrong", classroom);
        server.clock += 1;
    }
    EXPECT_EQ(login("pupil1", "sky-1234", classroom)["code"], 1);
    EXPECT_EQ(login("pupil2", "sea-5678", classroom)["code"], 1);

    // A stranger's five wrong tries on pupil1 pause only the stranger.
    for (int i = 0; i < 5; ++i) login("pupil1", "guess", "10.9.9.9");
    const Json stranger = login("pupil1", "sky-1234", "10.9.9.9");
    EXPECT_EQ(stranger["code"], -1);
    EXPECT_EQ(stranger["error"], "로그인 시도가 너무 많습니다. 30초 후에 다시 시도해 주세요.");
    EXPECT_EQ(login("pupil1", "sky-1234", classroom)["code"], 1);

    // Strangers on many addresses keep failing on pupil1: the id pauses everywhere, for a
    // minute at the most.
    for (int i = 0; i < 10; ++i) login("pupil1", "guess", "10.8.0." + std::to_string(i));
    const Json paused = login("pupil1", "sky-1234", classroom);
    EXPECT_EQ(paused["code"], -1);
    EXPECT_NE(paused["error"].get<std::string>().find("초 후에"), std::string::npos) << paused["error"];
    server.clock += 60;
    EXPECT_EQ(login("pupil1", "sky-1234", classroom)["code"], 1);
}

// Failures spread over many ids from one address pause that address, briefly.
TEST(SchoolServiceTest, ManyFailuresFromOneAddressPauseItBriefly) {
    auto options = SchoolTestServer::Defaults();
    options.throttle.failuresPerAddress = 4;
    SchoolTestServer server(options);
    Engine::LogCapture log;
    for (const char* id : {"a1", "a2", "a3", "a4"}) {
        server.Post("game/login", {{"gameNo", "17"}, {"loginId", id}, {"loginPw", "guess"}});
    }
    EXPECT_EQ(server.Post("game/login", {{"gameNo", "17"}, {"loginId", "pupil1"}, {"loginPw", "sky-1234"}})["error"],
              "로그인 시도가 너무 많습니다. 2초 후에 다시 시도해 주세요.");
    server.clock += 2;
    EXPECT_FALSE(server.Login("pupil1", "sky-1234").empty());
    EXPECT_TRUE(log.ContainsFragment(Engine::LogLevel::Warning, "sign-in paused after repeated failures"));
}

TEST(SchoolServiceTest, ProgressIsIdempotentAndOnlyMovesForward) {
    SchoolTestServer server;
    const std::string uuid = server.Login("pupil1", "sky-1234");
    const std::string userNo = std::to_string(server.UserNo(uuid));
    const struct {
        int stage, level;
        int lastStage, lastLevel;
    } saves[] = {
        {1, 3, 1, 3}, {1, 3, 1, 3}, {1, 2, 1, 3}, {2, 1, 2, 1}, {1, 5, 2, 1}, {2, 1, 2, 1}, {6, 5, 6, 5},
    };
    for (const auto& save : saves) {
        SCOPED_TRACE(std::to_string(save.stage) + "-" + std::to_string(save.level));
        const Json reply = server.Post("game/prog/save", {{"userNo", userNo}, {"gameNo", "17"}, {"grade", "0"},
                                                          {"stageNum", std::to_string(save.stage)},
                                                          {"level", std::to_string(save.level)}, {"uuid", uuid}});
        EXPECT_EQ(reply["code"], 1);
        const Json info = server.UserInfo(uuid);
        EXPECT_EQ(info["lastGrade"], 0);
        EXPECT_EQ(info["lastStage"], save.lastStage);
        EXPECT_EQ(info["lastLevel"], save.lastLevel);
    }
}

// A progress save carries the pupil's own live session; every refusal for want of one reads
// the same, whoever the number belongs to.
TEST(SchoolServiceTest, ProgressNeedsThePupilsOwnSession) {
    SchoolTestServer server;
    const std::string pupil1 = server.Login("pupil1", "sky-1234");
    const std::string userNo1 = std::to_string(server.UserNo(pupil1));
    const std::string pupil3 = server.Login("pupil3", "star-9012");
    ASSERT_FALSE(pupil3.empty());
    const std::string guest = server.Login(SchoolTest::kGuestId, SchoolTest::kGuestPassword);
    const std::string guestNo = std::to_string(server.UserNo(guest));
    const auto save = [](const std::string& userNo, const char* grade, const char* stage, const char* level) {
        return httplib::Params{{"userNo", userNo}, {"gameNo", "17"}, {"grade", grade}, {"stageNum", stage}, {"level", level}};
    };
    const auto with = [](httplib::Params form, const std::string& uuid) {
        form.emplace("uuid", uuid);
        return form;
    };
    const struct {
        const char* what;
        httplib::Params form;
        int code;
        bool noSession;  // refused with the one "no session" reply
    } cases[] = {
        {"with its own session", with(save(userNo1, "0", "1", "1"), pupil1), 1, false},
        {"signed in, no session id", save(userNo1, "0", "1", "2"), -1, true},
        {"a session id that is no id", with(save(userNo1, "0", "1", "2"), "not-a-session"), -1, true},
        {"with another pupil's session", with(save(userNo1, "0", "1", "2"), pupil3), -1, true},
        {"a number never signed in", with(save("999999", "0", "1", "2"), pupil1), -1, true},
        {"the guest's number, no session id", save(guestNo, "0", "1", "2"), -1, true},
        {"the guest's number, a pupil's session", with(save(guestNo, "0", "1", "2"), pupil1), -1, true},
        {"the guest with its own session", with(save(guestNo, "0", "1", "1"), guest), -1, false},
        {"stage 0", with(save(userNo1, "0", "0", "1"), pupil1), -1, false},
        {"level 6", with(save(userNo1, "0", "1", "6"), pupil1), -1, false},
        {"grade 7", with(save(userNo1, "7", "1", "1"), pupil1), -1, false},
    };
    std::string noSessionReply;
    for (const auto& item : cases) {
        SCOPED_TRACE(item.what);
        int status = 0;
        const Json reply = server.Post("game/prog/save", item.form, &status);
        EXPECT_EQ(reply["code"], item.code);
        EXPECT_EQ(status, 200);
        if (!item.noSession) continue;
        if (noSessionReply.empty()) noSessionReply = reply.dump();
        EXPECT_EQ(reply.dump(), noSessionReply);
    }
    EXPECT_EQ(server.UserInfo(pupil1)["lastLevel"], 1) << "refused saves changed nothing";
    EXPECT_EQ(server.UserInfo(guest)["lastStage"], 0);
}

TEST(SchoolServiceTest, StarsMergeLevelByLevelWithTheBest) {
    SchoolTestServer server;
    const std::string uuid = server.Login("pupil1", "sky-1234");
    const auto fetch = [&] {
        const Json reply = server.Post("game/get/prog/detail", {{"uuid", uuid}, {"gameId", "17"}});
        EXPECT_EQ(reply["code"], 1);
        return Json::parse(reply["data"]["progDetailContent"].get<std::string>());
    };
    EXPECT_EQ(fetch(), Json::object()) << "a new pupil's record is an empty object";
    const struct {
        const char* sent;
        const char* stored;
    } saves[] = {
        {R"({"grade1":{"stage2":[0,3,2,0,0]}})", R"({"grade1":{"stage2":[0,3,2,0,0]}})"},
        {R"({"grade1":{"stage2":[0,3,2,0,0]}})", R"({"grade1":{"stage2":[0,3,2,0,0]}})"},
        {R"({"grade1":{"stage2":[1,1,3,0,0]}})", R"({"grade1":{"stage2":[1,3,3,0,0]}})"},
        {R"({})", R"({"grade1":{"stage2":[1,3,3,0,0]}})"},
        {R"({"grade1":{"stage1":[2],"stage2":null}})", R"({"grade1":{"stage1":[2,0,0,0,0],"stage2":[1,3,3,0,0]}})"},
        {R"({"grade1":{"stage2":[0,0,0,0,0]},"grade6":{"stage6":[0,0,0,0,3]}})",
         R"({"grade1":{"stage1":[2,0,0,0,0],"stage2":[1,3,3,0,0]},"grade6":{"stage6":[0,0,0,0,3]}})"},
    };
    for (const auto& save : saves) {
        SCOPED_TRACE(save.sent);
        const Json reply = server.Post("game/prog/detail/save", {{"gameId", "17"}, {"starData", save.sent}, {"uuid", uuid}});
        EXPECT_EQ(reply["code"], 1);
        EXPECT_EQ(fetch(), Json::parse(save.stored));
    }
    // Another pupil's record is their own.
    const std::string other = server.Login("pupil2", "sea-5678");
    EXPECT_EQ(Json::parse(server.Post("game/get/prog/detail", {{"uuid", other}, {"gameId", "17"}})["data"]["progDetailContent"]
                              .get<std::string>()),
              Json::object());
}

TEST(SchoolServiceTest, BadStarRecordsAreRefusedAndChangeNothing) {
    SchoolTestServer server;
    const std::string uuid = server.Login("pupil1", "sky-1234");
    ASSERT_EQ(server.Post("game/prog/detail/save", {{"gameId", "17"}, {"starData", R"({"grade1":{"stage1":[1,1,1,1,1]}})"}, {"uuid", uuid}})["code"], 1);
    const char* bad[] = {
        "",
        "not json",
        "[1,2,3]",
        R"({"grade0":{}})",
        R"({"grade7":{}})",
        R"({"grade1":{"stage7":[1]}})",
        R"({"grade1":{"stage1":[4]}})",
        R"({"grade1":{"stage1":[-1]}})",
        R"({"grade1":{"stage1":[3,3,3,3,3,3]}})",
        R"({"grade1":{"stage1":["3"]}})",
        R"({"grade1":{"stage1":[2.5]}})",
        R"({"grade1":[1,2]})",
        R"({"grade1":{"stage1":[3]}, "x'); DROP TABLE stars; --":1})",
        R"x({"grade1":{"stage1":[3,3,3,3,3]}}'; DELETE FROM stars; --)x",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_EQ(server.Post("game/prog/detail/save", {{"gameId", "17"}, {"starData", text}, {"uuid", uuid}})["code"], -1);
    }
    const Json reply = server.Post("game/get/prog/detail", {{"uuid", uuid}, {"gameId", "17"}});
    EXPECT_EQ(Json::parse(reply["data"]["progDetailContent"].get<std::string>()), Json::parse(R"({"grade1":{"stage1":[1,1,1,1,1]}})"));
}

TEST(SchoolServiceTest, GuestStarsAreNotStored) {
    SchoolTestServer server;
    const std::string guest = server.Login(SchoolTest::kGuestId, SchoolTest::kGuestPassword);
    EXPECT_EQ(server.Post("game/prog/detail/save", {{"gameId", "17"}, {"starData", R"({"grade1":{"stage1":[3]}})"}, {"uuid", guest}})["code"], -1);
    const Json reply = server.Post("game/get/prog/detail", {{"uuid", guest}, {"gameId", "17"}});
    EXPECT_EQ(reply["data"]["progDetailContent"], "{}");
}

// Seconds since the epoch of a local time of day on the test clock's day.
std::int64_t LocalTimeOfDay(std::int64_t base, int hour, int minute) {
    const std::time_t time = static_cast<std::time_t>(base);
    std::tm local{};
    localtime_r(&time, &local);
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = 0;
    local.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&local));
}

TEST(SchoolServiceTest, ShutdownWindowIsSentAndClosesSignIn) {
    SchoolTestServer server;
    ASSERT_TRUE(server.database->SetShutdownWindow(SchoolTest::kSchool, School::ShutdownWindow{"22:00", "06:00"}));
    server.clock = LocalTimeOfDay(server.clock, 12, 0);
    const std::string uuid = server.Login("pupil1", "sky-1234");
    ASSERT_FALSE(uuid.empty());
    const Json info = server.UserInfo(uuid);
    EXPECT_EQ(info["startTime"], "22:00");
    EXPECT_EQ(info["endTime"], "06:00");

    server.clock = LocalTimeOfDay(server.clock, 23, 30);
    const Json closed = server.Post("game/login", {{"gameNo", "17"}, {"loginId", "pupil1"}, {"loginPw", "sky-1234"}});
    EXPECT_EQ(closed["code"], -2);
    EXPECT_EQ(closed["error"], "종료시간이 되어 게임이 종료됩니다.");
    // A wrong password still gets the plain failure, so the window tells nothing either.
    EXPECT_EQ(server.Post("game/login", {{"gameNo", "17"}, {"loginId", "pupil1"}, {"loginPw", "bad"}})["code"], -1);
}

TEST(SchoolServiceTest, ShutdownWindowTimes) {
    const struct {
        const char* start;
        const char* end;
        int hour, minute, second;
        bool open;
    } cases[] = {
        {"22:00", "06:00", 23, 0, 0, true},  {"22:00", "06:00", 3, 0, 0, true},   {"22:00", "06:00", 6, 0, 0, true},
        {"22:00", "06:00", 6, 0, 1, false},  {"22:00", "06:00", 21, 59, 59, false}, {"22:00", "06:00", 22, 0, 0, true},
        {"09:00", "15:00", 12, 0, 0, true},  {"09:00", "15:00", 8, 59, 0, false}, {"09:00", "15:00", 15, 0, 0, true},
        {"09:00", "15:00", 16, 0, 0, false}, {"24:00", "06:00", 3, 0, 0, false},  {"9:00", "15:00", 12, 0, 0, false},
        {"09:60", "15:00", 12, 0, 0, false},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(std::string(item.start) + "-" + item.end + " at " + std::to_string(item.hour) + ":" + std::to_string(item.minute));
        EXPECT_EQ(School::SchoolService::InShutdownWindow({item.start, item.end}, item.hour * 3600 + item.minute * 60 + item.second),
                  item.open);
    }
}

TEST(SchoolServiceTest, SessionsExpireUnlessReported) {
    SchoolTestServer server;
    const std::string kept = server.Login("pupil1", "sky-1234");
    const std::string idle = server.Login("pupil2", "sea-5678");
    const std::string keptNo = std::to_string(server.UserNo(kept));
    ASSERT_EQ(server.UserInfo(idle)["code"], 1);
    // Reports once a minute for three hours keep one session alive; the other lapses.
    for (int minute = 0; minute < 180; minute += 30) {
        server.clock += 30 * 60;
        EXPECT_EQ(server.Post("game/over", {{"userNo", keptNo}, {"gameNo", "17"}, {"uuid", kept}})["code"], 1);
    }
    EXPECT_EQ(server.UserInfo(kept)["code"], 1);
    EXPECT_EQ(server.UserInfo(idle)["code"], -1);
    EXPECT_EQ(server.Post("game/get/prog/detail", {{"uuid", idle}, {"gameId", "17"}})["code"], -1);
    server.clock += 2 * 60 * 60;
    EXPECT_EQ(server.UserInfo(kept)["code"], -1);
    EXPECT_EQ(server.Post("game/over", {{"userNo", keptNo}, {"gameNo", "17"}, {"uuid", kept}})["code"], -1);
}

TEST(SchoolServiceTest, MalformedFormsGetAClearRefusal) {
    SchoolTestServer server;
    const std::string uuid = server.Login("pupil1", "sky-1234");
    const std::string sql = "1; DROP TABLE pupils; --";
    const struct {
        const char* path;
        std::string body;
    } cases[] = {
        {"game/login", ""},
        {"game/login", "gameNo=17&loginId=pupil1"},
        {"game/login", "gameNo=17&loginId=pupil1&loginPw=sky-1234&loginId=pupil2"},
        {"game/login", "gameNo=18&loginId=pupil1&loginPw=sky-1234"},
        {"game/login", "gameNo=17abc&loginId=pupil1&loginPw=sky-1234"},
        {"game/login", "gameNo=99999999999999999999999&loginId=pupil1&loginPw=sky-1234"},
        {"game/login", "gameNo=%31%37&loginId=pupil1%27%20OR%201%3D1&loginPw=%27%20OR%20%271%27%3D%271"},
        {"game/userInfo", "gameNo=17"},
        {"game/userInfo", "gameNo=17&uuid=' OR 1=1 --"},
        {"game/userInfo", "gameNo=17&uuid=" + std::string(64, 'a')},
        {"game/userInfo", "gameNo=17&uuid=" + uuid + "&uuid=" + std::string(64, 'b')},
        {"game/prog/save", "userNo=" + sql + "&gameNo=17&grade=0&stageNum=1&level=1"},
        {"game/prog/save", "userNo=1&gameNo=17&grade=0&stageNum=1"},
        {"game/over", "userNo=1&gameNo=17&uuid=" + sql},
        {"game/prog/detail/save", "gameId=17&uuid=" + uuid},
        {"game/get/prog/detail", "uuid=" + sql + "&gameId=17"},
        {"game/get/prog/detail", "uuid=" + uuid + "&gameId=' OR 1=1"},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(std::string(item.path) + " " + item.body);
        const auto result = server.Client()->Post(("/api/" + std::string(item.path)).c_str(), item.body,
                                                  "application/x-www-form-urlencoded");
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 200);
        const Json reply = Json::parse(result->body, nullptr, false);
        EXPECT_EQ(reply.value("code", 0), -1);
        EXPECT_FALSE(reply.value("error", "").empty());
    }
    // The tables are all still there and the session still works.
    EXPECT_EQ(server.UserInfo(uuid)["code"], 1);
    const Json login = server.Post("game/login", {{"gameNo", "17"}, {"loginId", "pupil3"}, {"loginPw", "star-9012"}});
    EXPECT_EQ(login["code"], 1) << login.dump();
}

}  // namespace

namespace {

// Two services on one store, as several service processes behind a proxy share one
// PostgreSQL database (or two on one SQLite file): saves of one pupil arrive through both at
// once, in any order, and none is lost or lowers another.
TEST(SchoolPostgresTest, TwoServicesOnOneStoreLoseAndLowerNothing) {
    SchoolTestServer server;
    School::SchoolDatabase secondStore(server.store.location);
    auto options = SchoolTestServer::Defaults();
    options.httpsPort = -1;
    options.httpPort = -1;
    options.clock = [&server] { return server.clock.load(); };
    School::SchoolService second(secondStore, options);
    School::SchoolService* services[] = {server.service.get(), &second};

    const std::string uuid = server.Login("pupil1", "sky-1234");
    const std::string userNo = std::to_string(server.UserNo(uuid));
    // Every stage-level once, spread over four senders and both services, the order mixed.
    std::vector<std::thread> senders;
    std::atomic<int> refused{0};
    for (int sender = 0; sender < 4; ++sender) {
        senders.emplace_back([&, sender] {
            for (int k = 0; k < 30; ++k) {
                const int n = (k * 7 + sender * 11) % 30;
                if (n % 4 != sender) continue;
                const int stage = n / 5 + 1;
                const int level = n % 5 + 1;
                School::SchoolService& service = *services[(n + sender) % 2];
                const auto save = service.Call("game/prog/save",
                                               {{"userNo", userNo}, {"gameNo", "17"}, {"grade", "0"},
                                                {"stageNum", std::to_string(stage)}, {"level", std::to_string(level)},
                                                {"uuid", uuid}},
                                               "10.0.0.1");
                std::string record = R"({"grade1":{"stage)" + std::to_string(stage) + R"(":[)";
                for (int l = 1; l <= 5; ++l) record += std::string(l > 1 ? "," : "") + (l == level ? "3" : "1");
                record += "]}}";
                const auto stars = service.Call("game/prog/detail/save", {{"gameId", "17"}, {"starData", record}, {"uuid", uuid}},
                                                "10.0.0.1");
                if (save.body.find("\"code\":1") == std::string::npos || stars.body.find("\"code\":1") == std::string::npos) {
                    ++refused;
                }
            }
        });
    }
    for (std::thread& thread : senders) thread.join();
    EXPECT_EQ(refused.load(), 0);
    for (School::SchoolDatabase* store : {server.database.get(), &secondStore}) {
        const auto progress = store->LastProgress(std::stoll(userNo));
        EXPECT_EQ(progress.stage, 6);
        EXPECT_EQ(progress.level, 5);
        const auto stars = store->Stars(std::stoll(userNo));
        EXPECT_EQ(stars.size(), 30u);
        for (const auto& entry : stars) EXPECT_EQ(entry.stars, 3) << entry.stage << "-" << entry.level;
    }
}

}  // namespace

namespace {

// A free loopback port (taken and given back at once).
int FreePort() {
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(probe);
    return ntohs(address.sin_port);
}

// Two `tamarisk-school serve` processes started together on one store (they make its tables
// at the same moment), one pupil's saves sent through both at once: every save is in the
// store, none lowered another.
TEST(SchoolPostgresTest, TwoServeProcessesShareOneStore) {
    SchoolTestServer server;  // the store, its pupils and a certificate
    struct Process {
        pid_t pid = -1;
        int port = 0;
        // A failed assertion returns early: a service left running would hold the test's
        // output open until the runner's time limit.
        ~Process() {
            if (pid <= 0) return;
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    } processes[2];
    for (Process& process : processes) {
        process.port = FreePort();
        // Made before the fork: the child may only exec (other threads may hold the heap's lock).
        const std::string port = std::to_string(process.port);
        process.pid = ::fork();
        ASSERT_GE(process.pid, 0);
        if (process.pid == 0) {
            const int quiet = ::open("/dev/null", O_WRONLY);
            ::dup2(quiet, STDOUT_FILENO);
            ::execl(TAMARISK_SCHOOL_PROGRAM, TAMARISK_SCHOOL_PROGRAM, "serve", "--db", server.store.location.c_str(), "--port",
                    "0", "--http-port", port.c_str(), "--tls-cert", server.certificate.c_str(), "--tls-key",
                    server.key.c_str(), nullptr);
            ::_exit(127);
        }
    }
    const auto client = [&](int port) {
        auto made = std::make_unique<httplib::Client>("127.0.0.1", port);
        made->set_tcp_nodelay(true);
        return made;
    };
    for (const Process& process : processes) {
        bool up = false;
        for (int i = 0; i < 200 && !up; ++i) {
            up = static_cast<bool>(client(process.port)->Get("/health"));
            if (!up) std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        ASSERT_TRUE(up) << "the service on port " << process.port << " did not start";
    }
    // The processes read the system clock: sign in on the first, save through both.
    const auto login = client(processes[0].port)->Post("/api/game/login", "gameNo=17&loginId=pupil1&loginPw=sky-1234",
                                                       "application/x-www-form-urlencoded");
    ASSERT_TRUE(login);
    const std::string uuid = Json::parse(login->body)["data"]["uuid"];
    const auto info = client(processes[1].port)->Post("/api/game/userInfo", "gameNo=17&uuid=" + uuid,
                                                      "application/x-www-form-urlencoded");
    ASSERT_TRUE(info);
    const std::string userNo = std::to_string(Json::parse(info->body)["data"]["userNo"].get<std::int64_t>());
    std::atomic<int> refused{0};
    std::vector<std::thread> senders;
    for (int sender = 0; sender < 2; ++sender) {
        senders.emplace_back([&, sender] {
            auto through = client(processes[sender].port);
            for (int n = 29 - sender; n >= 0; n -= 2) {  // each sender half the levels, furthest first
                const std::string form = "userNo=" + userNo + "&gameNo=17&grade=0&stageNum=" + std::to_string(n / 5 + 1) +
                                         "&level=" + std::to_string(n % 5 + 1) + "&uuid=" + uuid;
                const auto saved = through->Post("/api/game/prog/save", form, "application/x-www-form-urlencoded");
                if (!saved || saved->body.find("\"code\":1") == std::string::npos) ++refused;
            }
        });
    }
    for (std::thread& thread : senders) thread.join();
    for (Process& process : processes) {
        ::kill(process.pid, SIGTERM);
        int status = 0;
        ::waitpid(process.pid, &status, 0);
        process.pid = -1;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    EXPECT_EQ(refused.load(), 0);
    const auto progress = server.database->LastProgress(std::stoll(userNo));
    EXPECT_EQ(progress.stage, 6);
    EXPECT_EQ(progress.level, 5);
}

}  // namespace
