// The API calls and their HTTP(S) transport on cpp-httplib.
//
// Sections: form fields and replies; the calls; the transport.
#include "services/school/SchoolService.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <ctime>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <thread>

#include "engine/base/Log.h"
#include "services/school/RosterImport.h"
#include "services/school/SchoolSecrets.h"
#include "services/school/StarRecord.h"
#include "services/school/TeacherPages.h"

namespace School {

// ---- Form fields and replies -------------------------------------------------------------

namespace {

using Json = nlohmann::json;

constexpr const char* kMalformed = "요청 형식이 올바르지 않습니다.";
constexpr const char* kUnknownGame = "등록되지 않은 게임입니다.";
constexpr const char* kLoginFailed = "아이디 또는 비밀번호가 올바르지 않습니다.";
constexpr const char* kClosed = "종료시간이 되어 게임이 종료됩니다.";
constexpr const char* kNoSession = "로그인 정보가 없거나 만료되었습니다. 다시 로그인해 주세요.";
constexpr const char* kGuestNotSaved = "손님 계정의 기록은 저장되지 않습니다.";
constexpr const char* kBadProgress = "진행 정보가 올바르지 않습니다.";
constexpr const char* kBadStars = "별 기록 형식이 올바르지 않습니다.";
constexpr const char* kServerError = "서버 오류가 발생했습니다. 잠시 후 다시 시도해 주세요.";

ServiceReply Reply(const Json& body, int status = 200) {
    return ServiceReply{status, body.dump(-1, ' ', false, Json::error_handler_t::replace)};
}

// The refusal while sign-in is paused, with the wait in it.
std::string PausedMessage(std::int64_t seconds) {
    return "로그인 시도가 너무 많습니다. " + LoginThrottle::KoreanDuration(seconds) + " 후에 다시 시도해 주세요.";
}

ServiceReply Failure(int code, const char* message) { return Reply(Json{{"code", code}, {"error", message}}); }

// A form field, or nothing when it is missing or given more than once.
std::optional<std::string> Field(const SchoolService::Form& form, std::string_view name) {
    std::optional<std::string> found;
    for (const auto& [key, value] : form) {
        if (key != name) continue;
        if (found) return std::nullopt;
        found = value;
    }
    return found;
}

bool Repeated(const SchoolService::Form& form, std::string_view name) {
    int count = 0;
    for (const auto& item : form) count += item.first == name ? 1 : 0;
    return count > 1;
}

// Decimal integer text only (an optional minus sign, digits, nothing else).
std::optional<std::int64_t> IntField(const SchoolService::Form& form, std::string_view name) {
    const auto text = Field(form, name);
    if (!text || text->empty() || text->size() > 18) return std::nullopt;
    std::int64_t value = 0;
    const char* end = text->data() + text->size();
    const auto [stop, error] = std::from_chars(text->data(), end, value);
    if (error != std::errc() || stop != end) return std::nullopt;
    return value;
}

Json ProgressFields(const Progress& progress) {
    return Json{{"lastGrade", progress.grade}, {"lastStage", progress.stage}, {"lastLevel", progress.level}};
}

int ClockMinutes(std::string_view text) { return ((text[0] - '0') * 10 + (text[1] - '0')) * 60 + (text[3] - '0') * 10 + (text[4] - '0'); }

}  // namespace

bool SchoolService::IsClockTime(std::string_view text) {
    if (text.size() != 5 || text[2] != ':') return false;
    for (std::size_t i : {0u, 1u, 3u, 4u}) {
        if (text[i] < '0' || text[i] > '9') return false;
    }
    return (text[0] - '0') * 10 + (text[1] - '0') <= 23 && text[3] <= '5';
}

bool SchoolService::InShutdownWindow(const ShutdownWindow& window, int secondOfDay) {
    if (!IsClockTime(window.start) || !IsClockTime(window.end)) return false;
    const int start = ClockMinutes(window.start) * 60;
    const int end = ClockMinutes(window.end) * 60;
    if (start > end) return secondOfDay >= start || secondOfDay <= end;
    return start <= secondOfDay && secondOfDay <= end;
}

// ---- The calls -----------------------------------------------------------------------------

std::int64_t SchoolService::Now() const {
    return _options.clock ? _options.clock() : static_cast<std::int64_t>(std::time(nullptr));
}

int SchoolService::LocalSecondOfDay() const {
    const std::time_t now = static_cast<std::time_t>(Now());
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
}

ServiceReply SchoolService::Call(std::string_view path, const Form& form, std::string_view address) {
    try {
        if (path == "game/login") return Login(form, address);
        if (path == "game/userInfo") return UserInfo(form);
        if (path == "game/prog/save") return SaveProgress(form);
        if (path == "game/over") return GameOver(form);
        if (path == "game/prog/detail/save") return SaveStars(form);
        if (path == "game/get/prog/detail") return GetStars(form);
        return Reply(Json{{"code", 0}, {"error", "없는 요청입니다."}}, 404);
    } catch (const std::exception& error) {
        Engine::Log::Error(std::string("[SchoolService] ") + std::string(path) + " failed: " + error.what());
        return Reply(Json{{"code", 0}, {"error", kServerError}}, 500);
    }
}

ServiceReply SchoolService::Login(const Form& form, std::string_view address) {
    const auto gameNo = IntField(form, "gameNo");
    const auto loginId = Field(form, "loginId");
    const auto password = Field(form, "loginPw");
    if (!gameNo || !loginId || !password) return Failure(-1, kMalformed);
    if (*gameNo != _options.gameNo) return Failure(-1, kUnknownGame);
    const std::int64_t now = Now();
    if (const std::int64_t wait = _throttle.WaitSeconds(*loginId, address, now); wait > 0) {
        return Reply(Json{{"code", -1}, {"error", PausedMessage(wait)}});
    }

    // Unknown ids are checked against a decoy hash so that both failures take as long.
    std::optional<PupilLogin> pupil;
    if (RosterImport::IsValidLoginId(*loginId) && password->size() <= RosterImport::kMaxPassword) {
        pupil = _database.FindLogin(*loginId);
    }
    const bool good = pupil ? SchoolSecrets::VerifyPassword(pupil->passwordHash, *password)
                            : (SchoolSecrets::VerifyAgainstDecoy(*password), false);
    if (!good) {
        if (_throttle.RecordFailure(*loginId, address, now)) {
            Engine::Log::Warning("[SchoolService] sign-in paused after repeated failures (from " + std::string(address) + ")");
        }
        return Failure(-1, kLoginFailed);
    }
    _throttle.RecordSuccess(*loginId, address);
    if (const auto window = _database.SchoolShutdownWindow(pupil->schoolId)) {
        if (InShutdownWindow(*window, LocalSecondOfDay())) return Failure(-2, kClosed);
    }
    // Every guest sign-in makes a session, and nothing of a guest's is kept: its ended
    // sessions go at the next one, so the guest holds only live sessions.
    if (pupil->isGuest) _database.DeleteExpiredSessions(pupil->userNo, now);
    const std::string sessionId = SchoolSecrets::NewSessionId();
    _database.CreateSession(pupil->userNo, SchoolSecrets::SessionDigest(sessionId), now,
                            now + _options.sessionIdleSeconds);
    return Reply(Json{{"code", 1}, {"data", {{"uuid", sessionId}}}});
}

ServiceReply SchoolService::UserInfo(const Form& form) {
    const auto gameNo = IntField(form, "gameNo");
    const auto uuid = Field(form, "uuid");
    if (!gameNo || !uuid) return Failure(-1, kMalformed);
    if (*gameNo != _options.gameNo) return Failure(-1, kUnknownGame);
    if (!SchoolSecrets::LooksLikeSessionId(*uuid)) return Failure(-1, kNoSession);
    const std::int64_t now = Now();
    const std::string digest = SchoolSecrets::SessionDigest(*uuid);
    const auto session = _database.FindSession(digest, now);
    if (!session) return Failure(-1, kNoSession);
    _database.TouchSession(digest, now, now + _options.sessionIdleSeconds, false);

    Json reply{{"code", 1},
               {"data",
                {{"userNo", session->userNo},
                 {"uuid", *uuid},
                 {"isGuest", session->isGuest},
                 {"loginId", session->loginId},
                 {"name", session->displayName},
                 {"schoolName", session->schoolName},
                 {"className", session->className}}}};
    if (const auto window = _database.SchoolShutdownWindow(session->schoolId)) {
        reply["startTime"] = window->start;
        reply["endTime"] = window->end;
    }
    reply.update(ProgressFields(_database.LastProgress(session->userNo)));
    return Reply(reply);
}

ServiceReply SchoolService::SaveProgress(const Form& form) {
    const auto userNo = IntField(form, "userNo");
    const auto gameNo = IntField(form, "gameNo");
    const auto grade = IntField(form, "grade");
    const auto stage = IntField(form, "stageNum");
    const auto level = IntField(form, "level");
    if (!userNo || !gameNo || !grade || !stage || !level || Repeated(form, "uuid")) return Failure(-1, kMalformed);
    if (*gameNo != _options.gameNo) return Failure(-1, kUnknownGame);
    if (*grade < 0 || *grade > 6 || *stage < 1 || *stage > 6 || *level < 1 || *level > 5) {
        return Failure(-1, kBadProgress);
    }
    // The save must carry the named pupil's live session: a user number alone is no proof of
    // anything. Every refusal reads the same, so a reply tells nothing of other accounts
    // (whether someone is signed in, which number is the guest).
    const std::int64_t now = Now();
    const auto uuid = Field(form, "uuid");
    if (!uuid || !SchoolSecrets::LooksLikeSessionId(*uuid)) return Failure(-1, kNoSession);
    const auto session = _database.FindSession(SchoolSecrets::SessionDigest(*uuid), now, *userNo);
    if (!session) return Failure(-1, kNoSession);
    if (session->isGuest) return Failure(-1, kGuestNotSaved);
    const Progress furthest = _database.SaveProgress(
        *userNo, Progress{static_cast<int>(*grade), static_cast<int>(*stage), static_cast<int>(*level)}, now);
    return Reply(Json{{"code", 1}, {"data", ProgressFields(furthest)}});
}

ServiceReply SchoolService::GameOver(const Form& form) {
    const auto userNo = IntField(form, "userNo");
    const auto gameNo = IntField(form, "gameNo");
    const auto uuid = Field(form, "uuid");
    if (!userNo || !gameNo || !uuid) return Failure(-1, kMalformed);
    if (*gameNo != _options.gameNo) return Failure(-1, kUnknownGame);
    if (!SchoolSecrets::LooksLikeSessionId(*uuid)) return Failure(-1, kNoSession);
    const std::int64_t now = Now();
    const std::string digest = SchoolSecrets::SessionDigest(*uuid);
    if (!_database.FindSession(digest, now, *userNo)) return Failure(-1, kNoSession);
    _database.TouchSession(digest, now, now + _options.sessionIdleSeconds, true);
    return Reply(Json{{"code", 1}});
}

ServiceReply SchoolService::SaveStars(const Form& form) {
    const auto gameId = IntField(form, "gameId");
    const auto starData = Field(form, "starData");
    const auto uuid = Field(form, "uuid");
    if (!gameId || !starData || !uuid) return Failure(-1, kMalformed);
    if (*gameId != _options.gameNo) return Failure(-1, kUnknownGame);
    if (!SchoolSecrets::LooksLikeSessionId(*uuid)) return Failure(-1, kNoSession);
    const std::int64_t now = Now();
    const auto session = _database.FindSession(SchoolSecrets::SessionDigest(*uuid), now);
    if (!session) return Failure(-1, kNoSession);
    if (session->isGuest) return Failure(-1, kGuestNotSaved);
    std::string error;
    const auto entries = StarRecord::Parse(*starData, error);
    if (!entries) return Failure(-1, kBadStars);
    _database.MergeStars(session->userNo, *entries, now);
    return Reply(Json{{"code", 1}, {"data", {{"progDetailContent", StarRecord::Format(_database.Stars(session->userNo))}}}});
}

ServiceReply SchoolService::GetStars(const Form& form) {
    const auto uuid = Field(form, "uuid");
    const auto gameId = IntField(form, "gameId");
    if (!gameId || !uuid) return Failure(-1, kMalformed);
    if (*gameId != _options.gameNo) return Failure(-1, kUnknownGame);
    if (!SchoolSecrets::LooksLikeSessionId(*uuid)) return Failure(-1, kNoSession);
    const auto session = _database.FindSession(SchoolSecrets::SessionDigest(*uuid), Now());
    if (!session) return Failure(-1, kNoSession);
    return Reply(Json{{"code", 1}, {"data", {{"progDetailContent", StarRecord::Format(_database.Stars(session->userNo))}}}});
}

// ---- The transport -------------------------------------------------------------------------

namespace {

constexpr const char* kPaths[] = {"game/login",    "game/userInfo",         "game/prog/save",
                                  "game/over",     "game/prog/detail/save", "game/get/prog/detail"};

HttpReply JsonReply(const ServiceReply& reply) { return HttpReply{reply.status, "application/json; charset=utf-8", reply.body, {}}; }

HttpReply TransportError(int status) {
    return JsonReply(ServiceReply{status, Json{{"code", 0}, {"error", status >= 500 ? kServerError : kMalformed}}.dump(
                                              -1, ' ', false, Json::error_handler_t::replace)});
}

bool HasHeader(const HttpReply& reply, std::string_view name) {
    for (const auto& header : reply.headers) {
        if (header.first.size() == name.size() &&
            std::equal(name.begin(), name.end(), header.first.begin(),
                       [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b)); })) {
            return true;
        }
    }
    return false;
}

// Every answer, a refusal or an unknown path included, carries the same protective headers;
// a page that sets its own keeps them.
HttpReply Protected(HttpReply reply, bool secure) {
    const std::pair<const char*, const char*> headers[] = {
        {"X-Content-Type-Options", "nosniff"},
        {"Cache-Control", "no-store"},
        {"Referrer-Policy", "no-referrer"},
        {"X-Frame-Options", "DENY"},
        {"Content-Security-Policy", "default-src 'none'; frame-ancestors 'none'"},
    };
    for (const auto& [name, value] : headers) {
        if (!HasHeader(reply, name)) reply.headers.emplace_back(name, value);
    }
    if (secure && !HasHeader(reply, "Strict-Transport-Security")) {
        reply.headers.emplace_back("Strict-Transport-Security", "max-age=31536000");
    }
    return reply;
}

bool IsFormType(std::string_view type) {
    const auto semicolon = type.find(';');
    std::string base(type.substr(0, semicolon));
    while (!base.empty() && base.back() == ' ') base.pop_back();
    for (char& c : base) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return base.empty() || base == "application/x-www-form-urlencoded";
}

// The teachers' pages: "/teacher" and what lies under it, letters, digits and slashes only.
bool IsTeacherPath(std::string_view path) {
    if (path == "/teacher") return true;
    if (path.rfind("/teacher/", 0) != 0) return false;
    for (char c : path.substr(9)) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '/') return false;
    }
    return true;
}

}  // namespace

SchoolService::SchoolService(SchoolDatabase& database, ServiceOptions options)
    : _database(database), _options(std::move(options)), _throttle(_options.throttle) {
    SchoolSecrets::Initialise();
    if (_options.teacherPages) {
        _teacherPages = std::make_unique<TeacherPages>(_database, _options.throttle, [this] { return Now(); });
    }
}

SchoolService::~SchoolService() { Stop(); }

HttpReply SchoolService::Route(const HttpRequest& request) {
    Form form = HttpListener::ParseForm(request.query);
    if (IsFormType(request.contentType)) {
        Form body = HttpListener::ParseForm(request.body);
        form.insert(form.end(), std::make_move_iterator(body.begin()), std::make_move_iterator(body.end()));
    }
    if (request.path.rfind("/api/", 0) == 0 && request.method == "POST") {
        const std::string_view name = std::string_view(request.path).substr(5);
        for (const char* path : kPaths) {
            if (name == path) return Protected(JsonReply(Call(name, form, request.address)), request.secure);
        }
    }
    // For a proxy in front of several service processes: answers while the process serves,
    // touching nothing.
    if (request.path == "/health" && request.method == "GET") {
        return Protected(JsonReply(Reply(Json{{"code", 1}})), request.secure);
    }
    if (request.secure && _teacherPages && IsTeacherPath(request.path) &&
        (request.method == "GET" || request.method == "POST")) {
        PageRequest page{request.method, request.path, std::move(form), request.cookies, request.address};
        PageReply reply = _teacherPages->Handle(page);
        return Protected(HttpReply{reply.status, reply.contentType, std::move(reply.body), std::move(reply.headers)}, true);
    }
    return Protected(JsonReply(Reply(Json{{"code", 0}, {"error", "없는 요청입니다."}}, 404)), request.secure);
}

void SchoolService::Start() {
    if (_listener) throw std::logic_error("SchoolService::Start was called twice; call Stop first.");
    auto listener = std::make_unique<HttpListener>(
        _options.http, [this](const HttpRequest& request) { return Route(request); },
        [](int status) { return Protected(TransportError(status), false); },
        // Answers that touch neither the database nor a password: the health check and
        // anything that is not a call or a page (404).
        [this](const HttpRequest& request) {
            if (request.path == "/health") return true;
            if (request.path.rfind("/api/", 0) == 0) return false;
            return !(request.secure && _teacherPages && IsTeacherPath(request.path));
        });
    if (_options.httpsPort >= 0) {
        _httpsPort = listener->ListenTls(_options.host, _options.httpsPort, _options.certificateFile, _options.keyFile);
    }
    if (_options.httpPort >= 0) _httpPort = listener->ListenPlain(_options.host, _options.httpPort);
    listener->Start();
    _listener = std::move(listener);
}

void SchoolService::Stop() {
    if (!_listener) return;
    _listener->Stop();
    _listener.reset();
    _httpsPort = -1;
    _httpPort = -1;
}

}  // namespace School
