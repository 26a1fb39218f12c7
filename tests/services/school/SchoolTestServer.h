// A real school service for tests: a database in a fresh folder with a small roster and a
// guest, a self-signed certificate, HTTPS and plain HTTP on free loopback ports, a clock the
// test moves by hand, and clients that check the certificate.
#pragma once

#include <httplib.h>

#include <atomic>
#include <cstdlib>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "services/school/RosterImport.h"
#include "services/school/SchoolCertificate.h"
#include "services/school/SchoolDatabase.h"
#include "services/school/SchoolSecrets.h"
#include "services/school/SchoolService.h"
#include "tests/services/school/PostgresTestCluster.h"
#include "tests/support/TempFolder.h"

namespace SchoolTest {

// True in the pass of the suite that runs the school service's tests on PostgreSQL.
inline bool OnPostgres() {
    const char* chosen = std::getenv("TAMARISK_TEST_SCHOOL_STORE");
    return chosen && std::string(chosen) == "postgres";
}

// Where one test keeps its store: an SQLite file in its folder, or in the PostgreSQL pass a
// server of the test's own.
class TestStore {
public:
    explicit TestStore(const TestSupport::TempFolder& folder) {
        if (OnPostgres()) {
            cluster = std::make_unique<PostgresTestCluster>();
            location = cluster->Location();
        } else {
            location = folder / "school.db";
        }
    }

    std::unique_ptr<PostgresTestCluster> cluster;
    std::string location;
};

inline constexpr const char* kRoster =
    "학교,반,아이디,이름,비밀번호\n"
    "해오름초등학교,1반,pupil1,김하늘,sky-1234\n"
    "해오름초등학교,1반,pupil2,\"이 바다, 둘째\",sea-5678\n"
    "해오름초등학교,2반,pupil3,\"박\"\"별\"\"\",star-9012\n";
inline constexpr const char* kSchool = "해오름초등학교";
inline constexpr const char* kGuestId = "guest";
inline constexpr const char* kGuestPassword = "guest-pass";

class SchoolTestServer {
public:
    explicit SchoolTestServer(School::ServiceOptions options = Defaults()) {
        certificate = folder / "cert.pem";
        key = folder / "key.pem";
        School::SchoolCertificate::WriteSelfSigned(certificate, key);
        database = std::make_unique<School::SchoolDatabase>(store.location);
        const auto outcome = School::RosterImport::Import(*database, School::RosterImport::Parse(kRoster), clock);
        if (!outcome.problems.empty() || outcome.result.added != 3) {
            throw std::logic_error("the test roster did not import whole: " + outcome.problems.front().message);
        }
        database->UpsertGuest(kSchool, kGuestId, School::SchoolSecrets::HashPassword(kGuestPassword), clock);
        options.certificateFile = certificate;
        options.keyFile = key;
        options.clock = [this] { return clock.load(); };
        service = std::make_unique<School::SchoolService>(*database, options);
        service->Start();
    }

    static School::ServiceOptions Defaults() {
        School::ServiceOptions options;
        options.httpsPort = 0;
        options.httpPort = 0;
        options.http.handlerThreads = 4;
        options.http.handshakeSeconds = 1;
        options.http.headSeconds = 1;
        options.http.bodySeconds = 1;
        options.http.idleSeconds = 1;
        options.http.writeSeconds = 1;
        return options;
    }

    std::unique_ptr<httplib::SSLClient> Client() const {
        auto client = std::make_unique<httplib::SSLClient>("127.0.0.1", service->HttpsPort());
        client->set_ca_cert_path(certificate.c_str());
        client->enable_server_certificate_verification(true);
        client->set_connection_timeout(10, 0);
        client->set_read_timeout(30, 0);
        return client;
    }

    // POSTs the form over HTTPS; the HTTP status goes to `status` and the JSON reply is returned
    // (null when the body is not JSON).
    nlohmann::json Post(const std::string& path, const httplib::Params& form, int* status = nullptr) const {
        auto result = Client()->Post(("/api/" + path).c_str(), form);
        if (!result) {
            if (status) *status = -1;
            return nullptr;
        }
        if (status) *status = result->status;
        return nlohmann::json::parse(result->body, nullptr, false);
    }

    // The session id of a good sign-in, empty when it failed.
    std::string Login(const std::string& id, const std::string& password) const {
        const auto reply = Post("game/login", {{"gameNo", "17"}, {"loginId", id}, {"loginPw", password}});
        if (!reply.is_object() || reply.value("code", 0) != 1) return {};
        return reply["data"].value("uuid", "");
    }

    nlohmann::json UserInfo(const std::string& uuid) const {
        return Post("game/userInfo", {{"gameNo", "17"}, {"uuid", uuid}});
    }

    std::int64_t UserNo(const std::string& uuid) const { return UserInfo(uuid)["data"].value("userNo", std::int64_t{0}); }

    TestSupport::TempFolder folder{"tamarisk-school"};
    std::string certificate;
    std::string key;
    std::atomic<std::int64_t> clock{1'800'000'000};
    TestStore store{folder};
    std::unique_ptr<School::SchoolDatabase> database;
    std::unique_ptr<School::SchoolService> service;
};

}  // namespace SchoolTest
