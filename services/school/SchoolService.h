// The school service's web API: sign-in, user information, progress, session-time reports
// and star records, as URL-encoded form POSTs under "/api/" over HTTPS (and plain HTTP when
// asked), answered with JSON objects carrying "code" (1 success, -1 and -2 errors).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "services/school/HttpListener.h"
#include "services/school/LoginThrottle.h"
#include "services/school/SchoolDatabase.h"

namespace School {

class TeacherPages;

struct ServiceOptions {
    std::string host = "127.0.0.1";
    int httpsPort = 0;   // 0 takes a free port; -1 serves no HTTPS
    int httpPort = -1;   // -1 serves no plain HTTP; 0 takes a free port
    std::string certificateFile;  // PEM files, needed when HTTPS is served
    std::string keyFile;
    std::int64_t gameNo = 17;  // the game this service knows; other numbers are refused
    std::int64_t sessionIdleSeconds = 2 * 60 * 60;
    HttpLimits http;  // deadlines, sizes, connection caps and threads of both ports
    LoginThrottle::Limits throttle;
    bool teacherPages = true;  // the teachers' view on the HTTPS port
    // Seconds since the epoch; the system clock when empty. The closing window is compared
    // in the machine's local time.
    std::function<std::int64_t()> clock;
};

struct ServiceReply {
    int status = 200;
    std::string body;
};

class SchoolService {
public:
    using Form = std::vector<std::pair<std::string, std::string>>;

    SchoolService(SchoolDatabase& database, ServiceOptions options);
    ~SchoolService();
    SchoolService(const SchoolService&) = delete;
    SchoolService& operator=(const SchoolService&) = delete;

    // Binds the ports and starts serving on threads of its own; throws std::runtime_error
    // when a port cannot be bound or the certificate cannot be loaded.
    void Start();
    void Stop();
    int HttpsPort() const { return _httpsPort; }
    int HttpPort() const { return _httpPort; }
    // Open connections on both ports (0 when stopped).
    std::size_t OpenConnections() const { return _listener ? _listener->OpenConnections() : 0; }

    // One API call as served, without the transport: `path` is what follows "/api/".
    // Duplicate form fields make the request malformed.
    ServiceReply Call(std::string_view path, const Form& form, std::string_view address);

    // True when `secondOfDay` (local) lies inside the window "HH:mm"-"HH:mm", ends included;
    // a start after the end is a window across midnight. Malformed times never match.
    static bool InShutdownWindow(const ShutdownWindow& window, int secondOfDay);
    // "HH:mm" with 00 <= HH <= 23 and 00 <= mm <= 59.
    static bool IsClockTime(std::string_view text);

private:
    std::int64_t Now() const;
    int LocalSecondOfDay() const;
    ServiceReply Login(const Form& form, std::string_view address);
    ServiceReply UserInfo(const Form& form);
    ServiceReply SaveProgress(const Form& form);
    ServiceReply GameOver(const Form& form);
    ServiceReply SaveStars(const Form& form);
    ServiceReply GetStars(const Form& form);
    HttpReply Route(const HttpRequest& request);

    SchoolDatabase& _database;
    ServiceOptions _options;
    LoginThrottle _throttle;
    std::unique_ptr<TeacherPages> _teacherPages;
    std::unique_ptr<HttpListener> _listener;
    int _httpsPort = -1;
    int _httpPort = -1;
};

}  // namespace School
