// The teachers' pages in a real headless browser: signing in through the form, the class
// page's rows and stars as the browser builds them, a hostile name shown as text, the pages
// at tablet size against reference pictures, and another teacher's class not found.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

#include "tests/services/school/SchoolTestServer.h"
#include "tests/support/HeadlessChromium.h"
#include "tests/support/ImageCompare.h"

namespace {

using SchoolTest::SchoolTestServer;
using TestSupport::HeadlessChromium;

constexpr int kTabletWidth = 1280;
constexpr int kTabletHeight = 800;
// Text edges differ a little between font rasteriser versions; layout changes move whole
// blocks and go far past this.
constexpr int kChannelTolerance = 48;
constexpr int kAllowedPixels = kTabletWidth * kTabletHeight / 200;  // 0.5 %

// Compares with tests/fixtures/school/<name>.png; on a mismatch writes <name>.actual.png
// and <name>.diff.png to TAMARISK_RENDER_OUTPUT (else the temporary folder). With
// TAMARISK_UPDATE_REFERENCES=1 the reference is written instead, to be looked at.
std::string MatchPageReference(const Engine::Image& actual, const std::string& name) {
    const std::filesystem::path reference = std::filesystem::path(TAMARISK_FIXTURES) / "school" / (name + ".png");
    std::string error;
    if (const char* update = std::getenv("TAMARISK_UPDATE_REFERENCES"); update && std::string(update) == "1") {
        std::filesystem::create_directories(reference.parent_path());
        return actual.WritePng(reference, &error) ? std::string() : error;
    }
    const auto expected = Engine::Image::ReadPng(reference, &error);
    if (!expected) return error + " (run with TAMARISK_UPDATE_REFERENCES=1 to make it, then look at it)";
    const TestSupport::ImageDifference d = TestSupport::CompareImages(actual, *expected, kChannelTolerance);
    if (d.sameSize && d.differingPixels <= kAllowedPixels) return {};
    const char* folder = std::getenv("TAMARISK_RENDER_OUTPUT");
    const std::filesystem::path out = folder ? std::filesystem::path(folder) : std::filesystem::temp_directory_path();
    std::filesystem::create_directories(out);
    actual.WritePng(out / (name + ".actual.png"));
    TestSupport::DifferencePicture(actual, *expected, kChannelTolerance).WritePng(out / (name + ".diff.png"));
    return name + ": " + (d.sameSize ? std::to_string(d.differingPixels) + " pixels differ by more than " +
                                           std::to_string(kChannelTolerance) + " (" + std::to_string(kAllowedPixels) + " allowed)"
                                     : std::string("the sizes differ")) +
           "; see " + (out / (name + ".diff.png")).string();
}

std::string Quoted(const std::string& text) { return nlohmann::json(text).dump(); }

// A class of four (1반, one with a name that is markup) for kim, 2반 for lee; stars,
// progress and three minutes of play for 김하늘, one session for 이 바다.
class TeacherBrowserTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (HeadlessChromium::Program().empty()) {
            const char* chosen = std::getenv("TAMARISK_CHROMIUM");
            GTEST_SKIP() << (chosen && *chosen ? "TAMARISK_CHROMIUM=" + std::string(chosen) + " is not a program"
                                               : std::string("chromium is not installed (apt-get install chromium)"))
                         << "; the teachers' pages are not tried in a browser";
        }
        // Times on the pages are local; pin the zone so the pictures do not depend on the machine's.
        const char* zone = std::getenv("TZ");
        _zone = zone ? std::optional<std::string>(zone) : std::nullopt;
        setenv("TZ", "KST-9", 1);
        tzset();

        server.emplace();
        School::RosterImport::Import(*server->database,
                                     School::RosterImport::Parse("s,c,i,n,p\n해오름초등학교,1반,markup,<script>alert(1)</script>,pw-markup1\n"),
                                     server->clock);
        server->database->UpsertTeacher("kim", "김선생", School::SchoolSecrets::HashPassword("kim-password"), server->clock);
        server->database->UpsertTeacher("lee", "이선생", School::SchoolSecrets::HashPassword("lee-password"), server->clock);
        ASSERT_TRUE(server->database->AssignClass("kim", SchoolTest::kSchool, "1반"));
        ASSERT_TRUE(server->database->AssignClass("lee", SchoolTest::kSchool, "2반"));
        class1 = server->database->TeacherClasses(1).at(0).id;

        Play("pupil1", "sky-1234", R"({"grade1":{"stage1":[3,2,3,1,2],"stage2":[3,1],"stage6":[0,0,0,0,1]}})", 2, 2, 3);
        Play("pupil2", "sea-5678", R"({"grade1":{"stage1":[1]}})", 1, 1, 1);

        browser.emplace(server->certificate);
        ASSERT_TRUE(browser->Started()) << browser->Error();
    }

    void TearDown() override {
        browser.reset();
        server.reset();
        if (_zone) setenv("TZ", _zone->c_str(), 1); else unsetenv("TZ");
        tzset();
    }

    // A pupil signs in, records stars and progress and reports once a minute.
    void Play(const std::string& id, const std::string& password, const std::string& stars, int stage, int level, int minutes) {
        const std::string uuid = server->Login(id, password);
        ASSERT_FALSE(uuid.empty()) << id;
        const std::string userNo = std::to_string(server->UserNo(uuid));
        server->Post("game/prog/detail/save", {{"gameId", "17"}, {"starData", stars}, {"uuid", uuid}});
        server->Post("game/prog/save", {{"userNo", userNo}, {"gameNo", "17"}, {"grade", "0"},
                                        {"stageNum", std::to_string(stage)}, {"level", std::to_string(level)},
                                        {"uuid", uuid}});
        for (int minute = 0; minute < minutes; ++minute) {
            server->Post("game/over", {{"userNo", userNo}, {"gameNo", "17"}, {"uuid", uuid}});
            server->clock += 60;
        }
    }

    std::string Url(const std::string& path) const {
        return "https://127.0.0.1:" + std::to_string(server->service->HttpsPort()) + path;
    }

    // Fills in the sign-in form of a fresh page and submits it as a user would.
    bool SignIn(const std::string& tab, const std::string& id, const std::string& password) {
        if (!browser->Navigate(tab, Url("/teacher"))) return false;
        const auto submitted = browser->Evaluate(
            tab, "window.__previousDocument = true;"
                 "document.querySelector('input[name=loginId]').value = " + Quoted(id) + ";"
                 "document.querySelector('input[name=password]').value = " + Quoted(password) + ";"
                 "document.querySelector('form button[type=submit]').click(); true");
        return submitted && browser->WaitUntil(tab, "!window.__previousDocument && document.readyState === 'complete'");
    }

    std::optional<nlohmann::json> Value(const std::string& tab, const std::string& expression) {
        auto value = browser->Evaluate(tab, expression);
        EXPECT_TRUE(value) << expression << ": " << browser->Error();
        return value;
    }

    std::optional<SchoolTestServer> server;
    std::optional<HeadlessChromium> browser;
    std::int64_t class1 = 0;

private:
    std::optional<std::string> _zone;
};

TEST_F(TeacherBrowserTest, SignInAndClassPageAtTabletSize) {
    const std::string tab = browser->OpenTab(kTabletWidth, kTabletHeight);
    ASSERT_FALSE(tab.empty()) << browser->Error();
    ASSERT_TRUE(browser->Navigate(tab, Url("/teacher"))) << browser->Error();
    EXPECT_EQ(Value(tab, "document.documentElement.lang"), "ko");
    EXPECT_EQ(Value(tab, "document.querySelector('h1').textContent"), "선생님 로그인");
    // Touch targets of the form: at least 48 CSS pixels high.
    EXPECT_EQ(Value(tab, "[...document.querySelectorAll('input:not([type=hidden]), button')]"
                         ".every(e => e.getBoundingClientRect().height >= 48)"),
              true);
    const auto signInPage = browser->Screenshot(tab);
    ASSERT_TRUE(signInPage) << browser->Error();
    EXPECT_EQ(MatchPageReference(*signInPage, "teacher-sign-in"), "");

    ASSERT_TRUE(SignIn(tab, "kim", "kim-password")) << browser->Error();
    EXPECT_EQ(Value(tab, "location.pathname"), "/teacher/classes");
    EXPECT_EQ(Value(tab, "document.cookie"), "") << "the session cookie is out of the page's reach";
    const auto classesPage = browser->Screenshot(tab);
    ASSERT_TRUE(classesPage) << browser->Error();
    EXPECT_EQ(MatchPageReference(*classesPage, "teacher-classes"), "");
    ASSERT_TRUE(Value(tab, "window.__previousDocument = true; document.querySelector('a[href^=\"/teacher/class/\"]').click(); true"));
    ASSERT_TRUE(browser->WaitUntil(tab, "!window.__previousDocument && document.readyState === 'complete'")) << browser->Error();
    EXPECT_EQ(Value(tab, "location.pathname"), "/teacher/class/" + std::to_string(class1));

    // Each pupil's row as the browser laid it out: the name as text and the star counts shown.
    const auto rows = Value(tab, "Object.fromEntries([...document.querySelectorAll('tr')].filter(r => r.querySelector('td.name'))"
                                 ".map(r => [r.querySelector('td.name').textContent,"
                                 " [...r.querySelectorAll('.stars')].map(s => s.textContent.length)]))");
    ASSERT_TRUE(rows && rows->is_object()) << (rows ? rows->dump() : browser->Error());
    const struct {
        const char* name;
        std::vector<int> stars;
    } expected[] = {
        {"김하늘", {3, 2, 3, 1, 2, 3, 1, 1}},
        {"이 바다, 둘째", {1}},
        {"<script>alert(1)</script>", {}},
    };
    EXPECT_EQ(rows->size(), std::size(expected)) << rows->dump();
    for (const auto& pupil : expected) {
        SCOPED_TRACE(pupil.name);
        ASSERT_TRUE(rows->contains(pupil.name)) << rows->dump();
        EXPECT_EQ((*rows)[pupil.name].get<std::vector<int>>(), pupil.stars);
    }
    EXPECT_EQ(Value(tab, "document.scripts.length"), 0) << "the name stayed text";
    EXPECT_EQ(Value(tab, "getComputedStyle(document.querySelector('.stars')).color"), "rgb(0, 158, 115)");
    EXPECT_EQ(Value(tab, "getComputedStyle(document.body).backgroundColor"), "rgb(255, 253, 248)");

    const auto classPage = browser->Screenshot(tab);
    ASSERT_TRUE(classPage) << browser->Error();
    EXPECT_EQ(MatchPageReference(*classPage, "teacher-class"), "");

    ASSERT_TRUE(Value(tab, "window.__previousDocument = true; [...document.querySelectorAll('td.name a')]"
                         ".find(a => a.textContent === '김하늘').click(); true"));
    ASSERT_TRUE(browser->WaitUntil(tab, "!window.__previousDocument && document.readyState === 'complete'")) << browser->Error();
    EXPECT_EQ(Value(tab, "document.querySelector('h1').textContent"), "김하늘 (pupil1)");
    const auto pupilPage = browser->Screenshot(tab);
    ASSERT_TRUE(pupilPage) << browser->Error();
    EXPECT_EQ(MatchPageReference(*pupilPage, "teacher-pupil"), "");
}

TEST_F(TeacherBrowserTest, AnotherTeachersClassIsNotFoundInTheBrowser) {
    const std::string tab = browser->OpenTab(kTabletWidth, kTabletHeight);
    ASSERT_FALSE(tab.empty()) << browser->Error();
    ASSERT_TRUE(SignIn(tab, "lee", "lee-password")) << browser->Error();
    const std::string pupils = "pupil1|pupil2|markup|김하늘";
    const struct {
        std::string path;
        int status;
    } cases[] = {
        {"/teacher/class/" + std::to_string(class1), 404},
        {"/teacher/class/" + std::to_string(class1) + "/csv", 404},
        {"/teacher/classes", 200},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.path);
        ASSERT_TRUE(browser->Navigate(tab, Url(item.path))) << browser->Error();
        EXPECT_EQ(Value(tab, "performance.getEntriesByType('navigation')[0].responseStatus"), item.status);
        EXPECT_EQ(Value(tab, "/" + pupils + "/.test(document.body.textContent)"), false);
    }
    // A tab of its own, never signed in, is sent to the sign-in page.
    const std::string stranger = browser->OpenTab(kTabletWidth, kTabletHeight);
    ASSERT_TRUE(browser->Navigate(stranger, Url("/teacher/class/" + std::to_string(class1)))) << browser->Error();
    EXPECT_EQ(Value(stranger, "location.pathname"), "/teacher");
}

}  // namespace
