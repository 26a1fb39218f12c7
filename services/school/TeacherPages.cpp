// Pages of the teachers' view. Every text from the database goes through Escape; every form
// carries the session's token; a page of a class is found only through the teacher's own
// assignments, so another teacher's class reads as not found.
#include "services/school/TeacherPages.h"

#include <sodium.h>

#include <charconv>
#include <ctime>
#include <optional>

#include "engine/base/Log.h"
#include "services/school/RosterImport.h"
#include "services/school/SchoolSecrets.h"

namespace School {

namespace {

// The game's interface palette (ink on paper, bone panels, stars in the colour of a find),
// type sized for reading on a tablet at arm's length, touch targets of at least 48 CSS pixels.
constexpr const char* kStyle =
    "*{box-sizing:border-box}"
    "body{font-family:'NanumSquareRound','NanumGothic',sans-serif;margin:0;background:#FFFDF8;color:#26242E;"
    "font-size:20px;line-height:1.5}"
    "header{background:#F5EBD7;padding:0 24px;min-height:72px;display:flex;justify-content:space-between;"
    "align-items:center;border-bottom:3px solid #E8C27A}"
    "header .brand{font-size:24px;font-weight:800;letter-spacing:-0.5px}header .mark{color:#009E73}"
    "header form{margin:0}main{padding:24px 16px 40px;max-width:1280px;margin:0 auto}"
    "h1{font-size:30px;line-height:1.25;margin:0 0 8px;font-weight:800}h2{font-size:24px;line-height:1.3;margin:32px 0 12px}"
    "a{color:#0072B2}.nav{display:flex;gap:24px;margin:0 0 20px;flex-wrap:wrap}"
    ".nav a{display:inline-flex;align-items:center;min-height:48px;padding:0 20px;border-radius:24px;background:#F5EBD7;"
    "color:#26242E;text-decoration:none;font-weight:700;font-size:18px}"
    "button{min-height:48px;padding:0 24px;border:0;border-radius:16px;background:#2F7A4D;color:#fff;font:inherit;"
    "font-weight:800;cursor:pointer}header button{min-height:48px;font-size:18px;background:#26242E;border-radius:24px}"
    ".box{background:#F5EBD7;max-width:480px;margin:56px auto;padding:32px 40px 40px;border-radius:28px}"
    ".box p.lead{margin:0 0 8px;font-size:18px}"
    "label{display:block;margin:20px 0 6px;font-weight:700}"
    "input[type=text],input[type=password]{width:100%;min-height:56px;padding:8px 16px;font:inherit;color:#26242E;"
    "background:#FFFDF8;border:2px solid #8E9AA6;border-radius:12px}"
    "input:focus{outline:3px solid #0072B2;outline-offset:1px}.box button{width:100%;min-height:56px;margin-top:28px;font-size:22px}"
    ".error{color:#B3261E;font-weight:700;background:#FFFDF8;border-left:6px solid #D55E00;padding:8px 12px;border-radius:8px}"
    ".wide{overflow-x:auto;border-radius:16px;border:2px solid #F5EBD7}"
    "table{border-collapse:collapse;background:#FFFDF8;font-size:18px}.wide>table{width:100%}"
    "th,td{padding:6px 8px;text-align:center;white-space:nowrap;border-bottom:1px solid #EFE4CE}"
    "th{background:#F5EBD7;font-size:16px;font-weight:800;line-height:1.25}"
    "tr:nth-child(even) td{background:#FBF6EC}"
    "td.name{text-align:left;font-size:20px;font-weight:700;padding:0 8px}"
    "td.name a{display:flex;align-items:center;min-height:56px;text-decoration:none;color:#0072B2;white-space:normal;max-width:200px}"
    "td.id{color:#5E5A66;font-size:16px}"
    "th.stage{border-left:3px solid #FFFDF8}th.lv,td.lv{padding:4px 1px;width:22px;font-size:15px;color:#5E5A66}"
    "th.lv.first,td.lv.first{border-left:3px solid #F5EBD7;padding-left:4px}"
    "td.lv span{display:block;width:1em;margin:0 auto;white-space:normal;word-break:break-all;overflow-wrap:anywhere;"
    "line-height:1;font-size:17px}"
    ".stars{color:#009E73}.miss{color:#E6DCC6}"
    ".grid td{padding:8px 16px}.grid .stars,.grid .miss{font-size:28px;letter-spacing:2px;line-height:1}"
    ".facts{display:flex;gap:16px;flex-wrap:wrap;margin:16px 0 8px;padding:0;list-style:none}"
    ".facts li{background:#F5EBD7;border-radius:16px;padding:12px 20px;min-width:150px}"
    ".facts b{display:block;font-size:28px;line-height:1.2}.facts span{font-size:16px}"
    "ul.classes{list-style:none;padding:0;display:grid;grid-template-columns:repeat(auto-fill,minmax(320px,1fr));gap:24px}"
    "ul.classes li{background:#F5EBD7;border-radius:28px;padding:0 28px 20px;font-size:18px;color:#5E5A66}"
    "ul.classes a{display:block;padding:24px 0 4px;min-height:48px;text-decoration:none;color:#26242E;font-size:28px;"
    "font-weight:800}ul.classes a span{display:block;font-size:18px;font-weight:700;color:#2F7A4D}"
    "td.when{font-size:16px}.legend{font-size:18px;margin:0 0 12px}"
    ".split{display:flex;gap:40px;flex-wrap:wrap;align-items:flex-start}.split h2{margin-top:16px}";

std::string Page(std::string_view title, std::string_view body, const std::string& signOutToken = {}) {
    std::string page = "<!doctype html><html lang=\"ko\"><head><meta charset=\"utf-8\">"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>";
    page += TeacherPages::Escape(title);
    page += "</title><style>";
    page += kStyle;
    page += "</style></head><body><header><span class=\"brand\"><span class=\"mark\">★</span> 학습 기록 · 선생님</span>";
    if (!signOutToken.empty()) {
        page += "<form method=\"post\" action=\"/teacher/logout\"><input type=\"hidden\" name=\"csrf\" value=\"" +
                TeacherPages::Escape(signOutToken) + "\"><button type=\"submit\">로그아웃</button></form>";
    }
    page += "</header><main>";
    page += body;
    page += "</main></body></html>";
    return page;
}

constexpr int kMostStars = 3;

// A level's stars out of three: the earned ones in the find colour, the rest as faint slots,
// so that every level reads as the same shape and an empty one is still visibly a level.
std::string Stars(int count, bool earnedFirst = true) {
    const int earned = count < 0 ? 0 : count > kMostStars ? kMostStars : count;
    std::string stars;
    if (earned > 0) {
        stars = "<span class=\"stars\" title=\"" + std::to_string(earned) + "\">";
        for (int i = 0; i < earned; ++i) stars += "★";
        stars += "</span>";
    }
    std::string missing;
    if (earned < kMostStars) {
        missing = "<span class=\"miss\">";
        for (int i = earned; i < kMostStars; ++i) missing += "★";
        missing += "</span>";
    }
    return earnedFirst ? stars + missing : missing + stars;
}

int StarsAt(const PupilSummary& pupil, int grade, int stage, int level) {
    for (const StarEntry& entry : pupil.stars) {
        if (entry.grade == grade && entry.stage == stage && entry.level == level) return entry.stars;
    }
    return 0;
}

std::string LocalTime(std::int64_t seconds) {
    if (seconds <= 0) return "-";
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&time, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return text;
}

std::string Duration(std::int64_t seconds) {
    const std::int64_t minutes = seconds / 60;
    if (minutes < 60) return std::to_string(minutes) + "분";
    return std::to_string(minutes / 60) + "시간 " + std::to_string(minutes % 60) + "분";
}

std::string Furthest(const Progress& progress) {
    if (progress.stage == 0) return "-";
    return std::to_string(progress.stage) + "-" + std::to_string(progress.level);
}

std::optional<std::int64_t> Number(std::string_view text) {
    std::int64_t value = 0;
    if (text.empty() || text.size() > 18) return std::nullopt;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value <= 0) return std::nullopt;
    return value;
}

std::optional<std::string> FormField(const PageRequest& request, std::string_view name) {
    std::optional<std::string> found;
    for (const auto& [key, value] : request.form) {
        if (key != name) continue;
        if (found) return std::nullopt;
        found = value;
    }
    return found;
}

bool SameToken(std::string_view a, std::string_view b) {
    return !a.empty() && a.size() == b.size() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string CookieHeader(std::string_view name, std::string_view value, std::int64_t maxAge) {
    return std::string(name) + "=" + std::string(value) + "; Path=/; Max-Age=" + std::to_string(maxAge) +
           "; HttpOnly; Secure; SameSite=Strict";
}

PageReply Redirect(const std::string& to) {
    PageReply reply;
    reply.status = 303;
    reply.headers.emplace_back("Location", to);
    reply.body = Page("이동", "<p><a href=\"" + TeacherPages::Escape(to) + "\">계속</a></p>");
    return reply;
}

}  // namespace

TeacherPages::TeacherPages(SchoolDatabase& database, LoginThrottle::Limits throttle, std::function<std::int64_t()> clock,
                           std::int64_t sessionSeconds)
    : _database(database), _throttle(throttle), _clock(std::move(clock)), _sessionSeconds(sessionSeconds) {
    SchoolSecrets::Initialise();
}

std::string TeacherPages::Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string TeacherPages::CsvField(std::string_view text) {
    std::string value(text);
    if (!value.empty() && (value[0] == '=' || value[0] == '+' || value[0] == '-' || value[0] == '@' ||
                           value[0] == '\t' || value[0] == '\r')) {
        value.insert(value.begin(), '\'');
    }
    if (value.find_first_of(",\"\r\n") == std::string::npos) return value;
    std::string quoted = "\"";
    for (char c : value) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

std::string TeacherPages::Cookie(std::string_view header, std::string_view name) {
    std::size_t at = 0;
    while (at < header.size()) {
        std::size_t end = header.find(';', at);
        if (end == std::string_view::npos) end = header.size();
        std::string_view item = header.substr(at, end - at);
        while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
        if (item.size() > name.size() && item.substr(0, name.size()) == name && item[name.size()] == '=') {
            return std::string(item.substr(name.size() + 1));
        }
        at = end + 1;
    }
    return {};
}

PageReply TeacherPages::Handle(const PageRequest& request) {
    PageReply reply;
    try {
        const std::string cookie = Cookie(request.cookies, kSessionCookie);
        std::optional<TeacherSession> session;
        std::string digest;
        if (SchoolSecrets::LooksLikeSessionId(cookie)) {
            digest = SchoolSecrets::SessionDigest(cookie);
            session = _database.FindTeacherSession(digest, _clock());
        }
        const std::string& path = request.path;
        if (request.method == "POST" && path == "/teacher/login") {
            reply = SignIn(request);
        } else if (!session) {
            reply = request.method == "GET" && path == "/teacher" ? SignInPage({}, 200) : Redirect("/teacher");
        } else if (request.method == "POST" && path == "/teacher/logout") {
            reply = SignOut(request, *session, digest);
        } else if (request.method != "GET") {
            reply = NotFound();
        } else if (path == "/teacher" || path == "/teacher/classes") {
            reply = Classes(*session);
        } else if (path.rfind("/teacher/class/", 0) == 0) {
            std::string_view rest = std::string_view(path).substr(15);
            const bool csv = rest.size() > 4 && rest.substr(rest.size() - 4) == "/csv";
            if (csv) rest.remove_suffix(4);
            const auto id = Number(rest);
            reply = !id ? NotFound() : csv ? ClassCsv(*session, *id) : ClassPage(*session, *id);
        } else if (path.rfind("/teacher/pupil/", 0) == 0) {
            const auto id = Number(std::string_view(path).substr(15));
            reply = id ? PupilPage(*session, *id) : NotFound();
        } else {
            reply = NotFound();
        }
    } catch (const std::exception& error) {
        Engine::Log::Error(std::string("[TeacherPages] ") + request.path + " failed: " + error.what());
        reply = PageReply{500, "text/html; charset=utf-8", Page("오류", "<p>서버 오류가 발생했습니다.</p>"), {}};
    }
    // No page may be framed, cached, or load anything from elsewhere.
    reply.headers.emplace_back("Content-Security-Policy",
                               "default-src 'none'; style-src 'unsafe-inline'; form-action 'self'; "
                               "frame-ancestors 'none'; base-uri 'none'");
    reply.headers.emplace_back("X-Content-Type-Options", "nosniff");
    reply.headers.emplace_back("X-Frame-Options", "DENY");
    reply.headers.emplace_back("Referrer-Policy", "no-referrer");
    reply.headers.emplace_back("Cache-Control", "no-store");
    return reply;
}

PageReply TeacherPages::SignInPage(const std::string& message, int status) {
    // The sign-in form's token is paired with a cookie: a form posted from another site has neither.
    const std::string token = SchoolSecrets::NewSessionId();
    std::string body = "<div class=\"box\"><h1>선생님 로그인</h1>"
                       "<p class=\"lead\">학생들의 별 기록과 플레이 시간을 볼 수 있어요.</p>";
    if (!message.empty()) body += "<p class=\"error\">" + Escape(message) + "</p>";
    body += "<form method=\"post\" action=\"/teacher/login\"><input type=\"hidden\" name=\"csrf\" value=\"" + token +
            "\"><label for=\"id\">아이디</label><input type=\"text\" id=\"id\" name=\"loginId\" autocomplete=\"username\" required>"
            "<label for=\"pw\">비밀번호</label><input type=\"password\" id=\"pw\" name=\"password\" "
            "autocomplete=\"current-password\" required><button type=\"submit\">로그인</button></form></div>";
    PageReply reply{status, "text/html; charset=utf-8", Page("선생님 로그인", body), {}};
    reply.headers.emplace_back("Set-Cookie", CookieHeader(kSignInCookie, token, 3600));
    return reply;
}

PageReply TeacherPages::SignIn(const PageRequest& request) {
    const auto token = FormField(request, "csrf");
    if (!token || !SameToken(*token, Cookie(request.cookies, kSignInCookie))) {
        return SignInPage("요청이 만료되었습니다. 다시 로그인해 주세요.", 403);
    }
    const auto loginId = FormField(request, "loginId");
    const auto password = FormField(request, "password");
    if (!loginId || !password) return SignInPage("아이디와 비밀번호를 입력해 주세요.", 400);
    const std::int64_t now = _clock();
    if (const std::int64_t wait = _throttle.WaitSeconds(*loginId, request.address, now); wait > 0) {
        return SignInPage("로그인 시도가 너무 많습니다. " + LoginThrottle::KoreanDuration(wait) + " 후에 다시 시도해 주세요.", 429);
    }
    std::optional<TeacherLogin> teacher;
    if (RosterImport::IsValidLoginId(*loginId) && password->size() <= RosterImport::kMaxPassword) {
        teacher = _database.FindTeacher(*loginId);
    }
    const bool good = teacher ? SchoolSecrets::VerifyPassword(teacher->passwordHash, *password)
                              : (SchoolSecrets::VerifyAgainstDecoy(*password), false);
    if (!good) {
        _throttle.RecordFailure(*loginId, request.address, now);
        return SignInPage("아이디 또는 비밀번호가 올바르지 않습니다.", 401);
    }
    _throttle.RecordSuccess(*loginId, request.address);
    const std::string sessionId = SchoolSecrets::NewSessionId();
    _database.CreateTeacherSession(teacher->teacherId, SchoolSecrets::SessionDigest(sessionId),
                                   SchoolSecrets::NewSessionId(), now, now + _sessionSeconds);
    PageReply reply = Redirect("/teacher/classes");
    reply.headers.emplace_back("Set-Cookie", CookieHeader(kSessionCookie, sessionId, _sessionSeconds));
    reply.headers.emplace_back("Set-Cookie", CookieHeader(kSignInCookie, "", 0));
    return reply;
}

PageReply TeacherPages::SignOut(const PageRequest& request, const TeacherSession& session, const std::string& digest) {
    const auto token = FormField(request, "csrf");
    if (!token || !SameToken(*token, session.csrfToken)) {
        return PageReply{403, "text/html; charset=utf-8",
                         Page("오류", "<p>요청이 만료되었습니다. 페이지를 다시 열어 주세요.</p>", session.csrfToken), {}};
    }
    _database.EndTeacherSession(digest);
    PageReply reply = Redirect("/teacher");
    reply.headers.emplace_back("Set-Cookie", CookieHeader(kSessionCookie, "", 0));
    return reply;
}

PageReply TeacherPages::Classes(const TeacherSession& session) {
    std::string body = "<h1>" + Escape(session.displayName) + " 선생님의 학급</h1>";
    const auto classes = _database.TeacherClasses(session.teacherId);
    if (classes.empty()) body += "<p>맡은 학급이 아직 없습니다.</p>";
    body += "<ul class=\"classes\">";
    for (const ClassSummary& summary : classes) {
        body += "<li><a href=\"/teacher/class/" + std::to_string(summary.id) + "\"><span>" + Escape(summary.school) +
                "</span> " + Escape(summary.name) + "</a> (" + std::to_string(summary.pupils) + "명)</li>";
    }
    body += "</ul>";
    return PageReply{200, "text/html; charset=utf-8", Page("담당 학급", body, session.csrfToken), {}};
}

PageReply TeacherPages::ClassPage(const TeacherSession& session, std::int64_t classId) {
    const auto summary = _database.TeacherClass(session.teacherId, classId);
    if (!summary) return NotFound();
    const std::string title = summary->school + " " + summary->name;
    const auto pupils = _database.ClassPupils(classId);
    std::string body = "<h1>" + Escape(title) + "</h1><div class=\"nav\"><a href=\"/teacher/classes\">‹ 학급 목록</a>"
                       "<a href=\"/teacher/class/" + std::to_string(classId) + "/csv\">CSV 내려받기</a></div>";
    body += "<p class=\"legend\">학생 " + std::to_string(pupils.size()) +
            "명 · 칸 하나가 레벨 하나예요. 레벨마다 별을 3개까지 받을 수 있어요. 이름을 누르면 자세한 기록이 나와요.</p>";
    body += "<div class=\"wide\"><table><tr><th rowspan=\"2\">이름</th><th rowspan=\"2\">아이디</th>";
    for (int stage = 1; stage <= 6; ++stage) {
        body += "<th colspan=\"5\" class=\"stage\">" + std::to_string(stage) + "단계</th>";
    }
    body += "<th rowspan=\"2\">최고<br>기록</th><th rowspan=\"2\">접속<br>횟수</th><th rowspan=\"2\">플레이<br>시간</th>"
            "<th rowspan=\"2\">마지막 접속</th></tr><tr>";
    for (int stage = 1; stage <= 6; ++stage) {
        for (int level = 1; level <= 5; ++level) {
            body += std::string(level == 1 ? "<th class=\"lv first\">" : "<th class=\"lv\">") + std::to_string(level) + "</th>";
        }
    }
    body += "</tr>";
    for (const PupilSummary& pupil : pupils) {
        body += "<tr><td class=\"name\"><a href=\"/teacher/pupil/" + std::to_string(pupil.userNo) + "\">" +
                Escape(pupil.displayName) + "</a></td><td class=\"id\">" + Escape(pupil.loginId) + "</td>";
        for (int stage = 1; stage <= 6; ++stage) {
            for (int level = 1; level <= 5; ++level) {
                // Stacked with the earned stars at the bottom, like a bar filling up.
                body += std::string(level == 1 ? "<td class=\"lv first\">" : "<td class=\"lv\">") +
                        Stars(StarsAt(pupil, 1, stage, level), false) + "</td>";
            }
        }
        body += "<td>" + Furthest(pupil.furthest) + "</td><td>" + std::to_string(pupil.sessions) + "</td><td>" +
                Duration(pupil.playSeconds) + "</td><td class=\"when\">" + LocalTime(pupil.lastSeen) + "</td></tr>";
    }
    body += "</table></div>";
    return PageReply{200, "text/html; charset=utf-8", Page(title, body, session.csrfToken), {}};
}

PageReply TeacherPages::ClassCsv(const TeacherSession& session, std::int64_t classId) {
    const auto summary = _database.TeacherClass(session.teacherId, classId);
    if (!summary) return NotFound();
    // A byte-order mark so that spreadsheets read the Korean names as UTF-8.
    std::string csv = "\xEF\xBB\xBF이름,아이디";
    for (int stage = 1; stage <= 6; ++stage) {
        for (int level = 1; level <= 5; ++level) csv += "," + std::to_string(stage) + "-" + std::to_string(level);
    }
    csv += ",최고 기록,접속 횟수,플레이 시간(분),마지막 접속\r\n";
    for (const PupilSummary& pupil : _database.ClassPupils(classId)) {
        csv += CsvField(pupil.displayName) + "," + CsvField(pupil.loginId);
        for (int stage = 1; stage <= 6; ++stage) {
            for (int level = 1; level <= 5; ++level) csv += "," + std::to_string(StarsAt(pupil, 1, stage, level));
        }
        // Empty cells where a page shows "-": nothing cleared yet, never signed in.
        csv += "," + (pupil.furthest.stage > 0 ? Furthest(pupil.furthest) : std::string()) + "," +
               std::to_string(pupil.sessions) + "," + std::to_string(pupil.playSeconds / 60) + "," +
               (pupil.lastSeen > 0 ? LocalTime(pupil.lastSeen) : std::string()) + "\r\n";
    }
    PageReply reply{200, "text/csv; charset=utf-8", std::move(csv), {}};
    reply.headers.emplace_back("Content-Disposition", "attachment; filename=\"class-" + std::to_string(classId) + ".csv\"");
    return reply;
}

PageReply TeacherPages::PupilPage(const TeacherSession& session, std::int64_t userNo) {
    const auto pupil = _database.TeacherPupil(session.teacherId, userNo);
    if (!pupil) return NotFound();
    std::string body = "<h1>" + Escape(pupil->displayName) + " (" + Escape(pupil->loginId) + ")</h1>"
                       "<div class=\"nav\"><a href=\"/teacher/class/" + std::to_string(pupil->classId) +
                       "\">‹ 학급으로 돌아가기</a></div>";
    int total = 0;
    for (const StarEntry& entry : pupil->stars) total += entry.stars > 0 ? entry.stars : 0;
    body += "<ul class=\"facts\"><li><span>최고 기록</span><b>" + Furthest(pupil->furthest) + "</b></li><li><span>모은 별</span><b>" +
            std::to_string(total) + "개</b></li><li><span>접속</span><b>" + std::to_string(pupil->sessions) +
            "회</b></li><li><span>플레이 시간</span><b>" + Duration(pupil->playSeconds) +
            "</b></li><li><span>마지막 접속</span><b>" + LocalTime(pupil->lastSeen) + "</b></li></ul>";
    body += "<div class=\"split\"><section>";
    for (int grade = 1; grade <= 6; ++grade) {
        bool any = grade == 1;
        for (const StarEntry& entry : pupil->stars) any = any || entry.grade == grade;
        if (!any) continue;
        body += "<h2>별 기록" + (grade == 1 ? std::string() : " (" + std::to_string(grade) + "학년)") +
                "</h2><div class=\"wide\"><table class=\"grid\"><tr><th>단계</th>";
        for (int level = 1; level <= 5; ++level) body += "<th>" + std::to_string(level) + "레벨</th>";
        body += "</tr>";
        for (int stage = 1; stage <= 6; ++stage) {
            body += "<tr><th>" + std::to_string(stage) + "단계</th>";
            for (int level = 1; level <= 5; ++level) body += "<td>" + Stars(StarsAt(*pupil, grade, stage, level)) + "</td>";
            body += "</tr>";
        }
        body += "</table></div>";
    }
    body += "</section><section><h2>접속 기록</h2>";
    const auto sessions = _database.PupilSessions(userNo);
    if (sessions.empty()) {
        body += "<p>아직 접속한 적이 없어요.</p>";
    } else {
        body += "<div class=\"wide\"><table><tr><th>시작</th><th>마지막 보고</th><th>플레이 시간</th></tr>";
        for (const SessionReport& report : sessions) {
            body += "<tr><td class=\"when\">" + LocalTime(report.startedAt) + "</td><td class=\"when\">" +
                    LocalTime(report.lastReportAt) + "</td><td>" +
                    Duration(report.reports > 0 ? report.lastReportAt - report.firstReportAt : 0) + "</td></tr>";
        }
        body += "</table></div>";
    }
    body += "</section></div>";
    return PageReply{200, "text/html; charset=utf-8", Page(pupil->displayName, body, session.csrfToken), {}};
}

PageReply TeacherPages::NotFound() {
    return PageReply{404, "text/html; charset=utf-8",
                     Page("찾을 수 없음", "<div class=\"box\"><h1>찾을 수 없음</h1><p>찾는 페이지가 없습니다.</p>"
                                         "<div class=\"nav\"><a href=\"/teacher/classes\">‹ 학급 목록</a></div></div>"), {}};
}

}  // namespace School
