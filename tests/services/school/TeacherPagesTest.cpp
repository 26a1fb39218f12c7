// The teachers' view through real HTTPS requests: sign-in with its token and cookies, a
// class page and its CSV, escaping, and no page of one teacher's class for another.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <regex>

#include "services/school/TeacherPages.h"
#include "tests/services/school/SchoolTestServer.h"

namespace {

using SchoolTest::SchoolTestServer;
using School::TeacherPages;

// A client that keeps the cookies it is given, as a browser would.
class Browser {
public:
    explicit Browser(const SchoolTestServer& server) : _client(server.Client()) {}

    httplib::Result Get(const std::string& path) { return Keep(_client->Get(path.c_str(), Headers())); }
    httplib::Result Post(const std::string& path, const httplib::Params& form) {
        return Keep(_client->Post(path.c_str(), Headers(), form));
    }
    std::string Cookie(const std::string& name) const {
        const auto found = _cookies.find(name);
        return found == _cookies.end() ? std::string() : found->second;
    }
    std::vector<std::string> SetCookies() const { return _lastSetCookies; }

    // Signs in through the form; true on the redirect to the class list.
    bool SignIn(const std::string& id, const std::string& password) {
        const auto page = Get("/teacher");
        if (!page) return false;
        const auto result = Post("/teacher/login", {{"csrf", FormToken(page->body)}, {"loginId", id}, {"password", password}});
        return result && result->status == 303 && result->get_header_value("Location") == "/teacher/classes";
    }

    static std::string FormToken(const std::string& body) {
        std::smatch match;
        static const std::regex token(R"re(name="csrf" value="([0-9a-f]{64})")re");
        return std::regex_search(body, match, token) ? match[1].str() : std::string();
    }

private:
    httplib::Headers Headers() const {
        std::string header;
        for (const auto& [name, value] : _cookies) header += (header.empty() ? "" : "; ") + name + "=" + value;
        return header.empty() ? httplib::Headers{} : httplib::Headers{{"Cookie", header}};
    }
    httplib::Result Keep(httplib::Result result) {
        _lastSetCookies.clear();
        if (!result) return result;
        for (const auto& [name, value] : result->headers) {
            if (name != "Set-Cookie") continue;
            _lastSetCookies.push_back(value);
            const auto equals = value.find('=');
            const auto end = value.find(';');
            const std::string cookieValue = value.substr(equals + 1, end - equals - 1);
            if (cookieValue.empty() || value.find("Max-Age=0") != std::string::npos) {
                _cookies.erase(value.substr(0, equals));
            } else {
                _cookies[value.substr(0, equals)] = cookieValue;
            }
        }
        return result;
    }

    std::unique_ptr<httplib::SSLClient> _client;
    std::map<std::string, std::string> _cookies;
    std::vector<std::string> _lastSetCookies;
};

// Two teachers: kim sees 1반, lee sees 2반.
class TeacherPagesTest : public ::testing::Test {
protected:
    TeacherPagesTest() {
        School::RosterImport::Import(*server.database,
                                     School::RosterImport::Parse("s,c,i,n,p\n해오름초등학교,1반,evil,\"<b>&\"\"x'</b>\",pw-evil1\n"
                                                                 "해오름초등학교,1반,formula,=HYPERLINK(1),pw-formula\n"),
                                     server.clock);
        server.database->UpsertTeacher("kim", "김선생", School::SchoolSecrets::HashPassword("kim-password"), server.clock);
        server.database->UpsertTeacher("lee", "이선생", School::SchoolSecrets::HashPassword("lee-password"), server.clock);
        EXPECT_TRUE(server.database->AssignClass("kim", SchoolTest::kSchool, "1반"));
        EXPECT_TRUE(server.database->AssignClass("lee", SchoolTest::kSchool, "2반"));
        EXPECT_FALSE(server.database->AssignClass("lee", SchoolTest::kSchool, "9반"));
        class1 = server.database->TeacherClasses(1).at(0).id;
        class2 = server.database->TeacherClasses(2).at(0).id;
    }

    SchoolTestServer server;
    std::int64_t class1 = 0;
    std::int64_t class2 = 0;
};

TEST_F(TeacherPagesTest, SignInNeedsTheFormTokenAndSetsStrictCookies) {
    Browser browser(server);
    const auto page = browser.Get("/teacher");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_NE(page->body.find("선생님 로그인"), std::string::npos);
    EXPECT_NE(page->get_header_value("Content-Security-Policy").find("default-src 'none'"), std::string::npos);
    const std::string token = Browser::FormToken(page->body);
    ASSERT_EQ(token, browser.Cookie(TeacherPages::kSignInCookie));

    // Each attempt comes from a fresh browser; `cookie` says whether it opened the form first,
    // and the token sent is its own form's unless one is given.
    const struct {
        const char* what;
        bool cookie;
        std::optional<std::string> token;
        const char* password;
        int status;
    } attempts[] = {
        {"no token", true, "", "kim-password", 403},
        {"another token", true, std::string(64, 'a'), "kim-password", 403},
        {"a token without its cookie", false, token, "kim-password", 403},
        {"wrong password", true, std::nullopt, "nope-nope", 401},
    };
    for (const auto& attempt : attempts) {
        SCOPED_TRACE(attempt.what);
        Browser fresh(server);
        std::string own;
        if (attempt.cookie) own = Browser::FormToken(fresh.Get("/teacher")->body);
        const auto result = fresh.Post("/teacher/login", {{"csrf", attempt.token.value_or(own)}, {"loginId", "kim"}, {"password", attempt.password}});
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, attempt.status);
    }

    Browser good(server);
    ASSERT_TRUE(good.SignIn("kim", "kim-password"));
    bool sessionCookie = false;
    for (const std::string& cookie : good.SetCookies()) {
        if (cookie.rfind(TeacherPages::kSessionCookie, 0) != 0) continue;
        sessionCookie = true;
        for (const char* attribute : {"HttpOnly", "Secure", "SameSite=Strict", "Path=/"}) {
            EXPECT_NE(cookie.find(attribute), std::string::npos) << cookie;
        }
    }
    EXPECT_TRUE(sessionCookie);
    const auto classes = good.Get("/teacher/classes");
    ASSERT_TRUE(classes);
    EXPECT_NE(classes->body.find("김선생 선생님의 학급"), std::string::npos);
    EXPECT_NE(classes->body.find("1반</a> (4명)"), std::string::npos);
    EXPECT_EQ(classes->body.find("2반"), std::string::npos);
}

TEST_F(TeacherPagesTest, ClassPageShowsStarsProgressAndPlayingTimeEscaped) {
    const std::string uuid = server.Login("pupil1", "sky-1234");
    const std::string userNo = std::to_string(server.UserNo(uuid));
    server.Post("game/prog/detail/save", {{"gameId", "17"}, {"starData", R"({"grade1":{"stage1":[3,2],"stage6":[0,0,0,0,1]}})"}, {"uuid", uuid}});
    server.Post("game/prog/save", {{"userNo", userNo}, {"gameNo", "17"}, {"grade", "0"}, {"stageNum", "1"}, {"level", "3"}, {"uuid", uuid}});
    for (int minute = 0; minute < 3; ++minute) {
        server.Post("game/over", {{"userNo", userNo}, {"gameNo", "17"}, {"uuid", uuid}});
        server.clock += 60;
    }
    Browser browser(server);
    ASSERT_TRUE(browser.SignIn("kim", "kim-password"));
    const auto page = browser.Get("/teacher/class/" + std::to_string(class1));
    ASSERT_TRUE(page);
    ASSERT_EQ(page->status, 200);
    const std::string& body = page->body;
    EXPECT_NE(body.find("&lt;b&gt;&amp;&quot;x&#39;&lt;/b&gt;"), std::string::npos);
    EXPECT_EQ(body.find("<b>"), std::string::npos);
    const auto row = body.find("김하늘");
    ASSERT_NE(row, std::string::npos);
    const std::string pupilRow = body.substr(row, body.find("</tr>", row) - row);
    EXPECT_NE(pupilRow.find("title=\"3\">★★★<"), std::string::npos);
    EXPECT_NE(pupilRow.find("title=\"2\">★★<"), std::string::npos);
    EXPECT_NE(pupilRow.find("<td>1-3</td><td>1</td><td>2분</td>"), std::string::npos) << pupilRow;

    const auto csv = browser.Get("/teacher/class/" + std::to_string(class1) + "/csv");
    ASSERT_TRUE(csv);
    EXPECT_EQ(csv->status, 200);
    EXPECT_NE(csv->get_header_value("Content-Disposition").find("attachment"), std::string::npos);
    EXPECT_NE(csv->body.find("\r\n김하늘,pupil1,3,2,0,"), std::string::npos);
    EXPECT_NE(csv->body.find(",0,1,1-3,1,2,"), std::string::npos);
    EXPECT_NE(csv->body.find("\r\n'=HYPERLINK(1),formula,"), std::string::npos) << "formulas are defused";
    EXPECT_NE(csv->body.find("\"<b>&\"\"x'</b>\",evil,0,"), std::string::npos);
    EXPECT_NE(csv->body.find(",0,0,,0,0,\r\n"), std::string::npos) << "a pupil who never played has empty cells";

    const auto pupil = browser.Get("/teacher/pupil/" + userNo);
    ASSERT_TRUE(pupil);
    EXPECT_EQ(pupil->status, 200);
    EXPECT_NE(pupil->body.find("접속 기록"), std::string::npos);
}

TEST_F(TeacherPagesTest, AnotherTeachersClassIsNotFound) {
    const std::string uuid = server.Login("pupil3", "star-9012");  // in 2반
    const std::string pupil3 = std::to_string(server.UserNo(uuid));
    Browser kim(server);
    ASSERT_TRUE(kim.SignIn("kim", "kim-password"));
    Browser lee(server);
    ASSERT_TRUE(lee.SignIn("lee", "lee-password"));
    Browser nobody(server);
    const std::string other = "/teacher/class/" + std::to_string(class2);
    const struct {
        Browser* who;
        std::string path;
        int status;
    } cases[] = {
        {&kim, other, 404},
        {&kim, other + "/csv", 404},
        {&kim, "/teacher/pupil/" + pupil3, 404},
        {&kim, "/teacher/class/999", 404},
        {&kim, "/teacher/class/x", 404},
        {&lee, other, 200},
        {&lee, "/teacher/pupil/" + pupil3, 200},
        {&nobody, other, 303},
        {&nobody, "/teacher/classes", 303},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.path);
        const auto result = item.who->Get(item.path);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, item.status);
        if (item.status != 200) {
            EXPECT_EQ(result->body.find("박"), std::string::npos);
        }
    }
}

TEST_F(TeacherPagesTest, SignOutNeedsTheSessionToken) {
    Browser browser(server);
    ASSERT_TRUE(browser.SignIn("kim", "kim-password"));
    const auto page = browser.Get("/teacher/classes");
    ASSERT_TRUE(page);
    const std::string token = Browser::FormToken(page->body);
    ASSERT_FALSE(token.empty());
    auto refused = browser.Post("/teacher/logout", {{"csrf", std::string(64, 'f')}});
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 403);
    EXPECT_EQ(browser.Get("/teacher/classes")->status, 200);
    EXPECT_EQ(browser.Post("/teacher/logout", {{"csrf", token}})->status, 303);
    EXPECT_EQ(browser.Get("/teacher/classes")->status, 303);
}

TEST_F(TeacherPagesTest, RepeatedFailedSignInsAreLocked) {
    for (int i = 0; i < 5; ++i) {
        Browser browser(server);
        EXPECT_FALSE(browser.SignIn("kim", "wrong-password"));
    }
    Browser browser(server);
    const auto page = browser.Get("/teacher");
    const auto result = browser.Post("/teacher/login", {{"csrf", Browser::FormToken(page->body)}, {"loginId", "kim"}, {"password", "kim-password"}});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 429);
    server.clock += 30;
    EXPECT_TRUE(Browser(server).SignIn("kim", "kim-password"));
}

TEST(TeacherPagesTextTest, EscapesAndCsvFields) {
    const struct {
        const char* text;
        const char* html;
        const char* csv;
    } cases[] = {
        {"김하늘", "김하늘", "김하늘"},
        {"<script>alert('x')</script>", "&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;", "<script>alert('x')</script>"},
        {"a,b", "a,b", "\"a,b\""},
        {"say \"hi\"", "say &quot;hi&quot;", "\"say \"\"hi\"\"\""},
        {"=1+2", "=1+2", "'=1+2"},
        {"-3", "-3", "'-3"},
        {"@SUM(A1)", "@SUM(A1)", "'@SUM(A1)"},
        {"+1,2", "+1,2", "\"'+1,2\""},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.text);
        EXPECT_EQ(TeacherPages::Escape(item.text), item.html);
        EXPECT_EQ(TeacherPages::CsvField(item.text), item.csv);
    }
    EXPECT_EQ(TeacherPages::Cookie("a=1; __Host-x=abc; b=2", "__Host-x"), "abc");
    EXPECT_EQ(TeacherPages::Cookie("x__Host-x=abc", "__Host-x"), "");
}

}  // namespace
