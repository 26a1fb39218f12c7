// The teachers' view of the school service: a sign-in page, the list of a teacher's classes,
// a class page (one row per pupil: stars of every level, the furthest level, sessions,
// playing time, last seen), a pupil's page and a class's CSV download. Korean pages with
// no script and nothing fetched from elsewhere; served over HTTPS only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "services/school/LoginThrottle.h"
#include "services/school/SchoolDatabase.h"

namespace School {

struct PageRequest {
    std::string method;  // "GET" or "POST"
    std::string path;    // "/teacher/..."
    std::vector<std::pair<std::string, std::string>> form;
    std::string cookies;  // the Cookie header as sent
    std::string address;
};

struct PageReply {
    int status = 200;
    std::string contentType = "text/html; charset=utf-8";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
};

class TeacherPages {
public:
    static constexpr const char* kSessionCookie = "__Host-tamarisk-teacher";
    static constexpr const char* kSignInCookie = "__Host-tamarisk-signin";

    TeacherPages(SchoolDatabase& database, LoginThrottle::Limits throttle, std::function<std::int64_t()> clock,
                 std::int64_t sessionSeconds = 8 * 60 * 60);

    PageReply Handle(const PageRequest& request);

    // Text safe inside HTML elements and quoted attributes.
    static std::string Escape(std::string_view text);
    // One CSV field: quoted when needed, and text a spreadsheet would run as a formula defused.
    static std::string CsvField(std::string_view text);
    // The value of one cookie in a Cookie header, empty when absent.
    static std::string Cookie(std::string_view header, std::string_view name);

private:
    PageReply SignInPage(const std::string& message, int status);
    PageReply SignIn(const PageRequest& request);
    PageReply SignOut(const PageRequest& request, const TeacherSession& session, const std::string& digest);
    PageReply Classes(const TeacherSession& session);
    PageReply ClassPage(const TeacherSession& session, std::int64_t classId);
    PageReply ClassCsv(const TeacherSession& session, std::int64_t classId);
    PageReply PupilPage(const TeacherSession& session, std::int64_t userNo);
    PageReply NotFound();

    SchoolDatabase& _database;
    LoginThrottle _throttle;
    std::function<std::int64_t()> _clock;
    std::int64_t _sessionSeconds;
};

}  // namespace School
