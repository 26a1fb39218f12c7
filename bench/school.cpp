// School service throughput: "game/prog/save" calls per second against a real server (HTTPS
// and plain HTTP, kept-alive connections) on SQLite in WAL mode, and the call alone.
#include <benchmark/benchmark.h>

#include <httplib.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "services/school/RosterImport.h"
#include "services/school/SchoolCertificate.h"
#include "services/school/SchoolDatabase.h"
#include "services/school/SchoolService.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr int kPupils = 8;

// One server for the whole run, with kPupils pupils signed in.
struct BenchServer {
    BenchServer() {
        School::SchoolCertificate::WriteSelfSigned(folder / "cert.pem", folder / "key.pem");
        database = std::make_unique<School::SchoolDatabase>(folder / "school.db");
        std::string roster = "school,class,id,name,password\n";
        for (int i = 0; i < kPupils; ++i) roster += "학교,1반,p" + std::to_string(i) + ",이름,pw-" + std::to_string(i) + "xyz\n";
        School::RosterImport::Import(*database, School::RosterImport::Parse(roster), 1);
        School::ServiceOptions options;
        options.httpsPort = 0;
        options.httpPort = 0;
        options.certificateFile = folder / "cert.pem";
        options.keyFile = folder / "key.pem";
        service = std::make_unique<School::SchoolService>(*database, options);
        service->Start();
        for (int i = 0; i < kPupils; ++i) {
            const auto reply = service->Call("game/login", {{"gameNo", "17"}, {"loginId", "p" + std::to_string(i)}, {"loginPw", "pw-" + std::to_string(i) + "xyz"}}, "bench");
            const auto uuid = nlohmann::json::parse(reply.body)["data"]["uuid"].get<std::string>();
            const auto info = service->Call("game/userInfo", {{"gameNo", "17"}, {"uuid", uuid}}, "bench");
            uuids[i] = uuid;
            userNos[i] = std::to_string(nlohmann::json::parse(info.body)["data"]["userNo"].get<std::int64_t>());
        }
    }
    static BenchServer& Get() {
        static BenchServer server;
        return server;
    }

    httplib::Params SaveForm(int pupil, std::int64_t n) const {
        return {{"userNo", userNos[pupil % kPupils]}, {"gameNo", "17"}, {"grade", "0"},
                {"stageNum", std::to_string(n / 5 % 6 + 1)}, {"level", std::to_string(n % 5 + 1)}, {"uuid", uuids[pupil % kPupils]}};
    }

    TestSupport::TempFolder folder{"tamarisk-bench-school"};
    std::unique_ptr<School::SchoolDatabase> database;
    std::unique_ptr<School::SchoolService> service;
    std::string userNos[kPupils];
    std::string uuids[kPupils];
};

template <class Client>
void RunSaves(benchmark::State& state, Client& client) {
    BenchServer& server = BenchServer::Get();
    std::int64_t n = 0;
    for (auto _ : state) {
        const auto result = client.Post("/api/game/prog/save", server.SaveForm(state.thread_index(), n++));
        if (!result || result->status != 200 || result->body.find("\"code\":1") == std::string::npos) {
            state.SkipWithError("a save failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_ProgressSaveHttps(benchmark::State& state) {
    BenchServer& server = BenchServer::Get();
    httplib::SSLClient client("127.0.0.1", server.service->HttpsPort());
    client.set_ca_cert_path((server.folder / "cert.pem").c_str());
    client.enable_server_certificate_verification(true);
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    RunSaves(state, client);
}
BENCHMARK(BM_ProgressSaveHttps)->UseRealTime()->Threads(1)->Threads(4);

void BM_ProgressSaveHttp(benchmark::State& state) {
    BenchServer& server = BenchServer::Get();
    httplib::Client client("127.0.0.1", server.service->HttpPort());
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    RunSaves(state, client);
}
BENCHMARK(BM_ProgressSaveHttp)->UseRealTime()->Threads(1)->Threads(4);

// The call without the transport: form checks, the session check and the two writes.
void BM_ProgressSaveCall(benchmark::State& state) {
    BenchServer& server = BenchServer::Get();
    std::int64_t n = 0;
    for (auto _ : state) {
        const auto form = server.SaveForm(0, n++);
        const auto reply = server.service->Call("game/prog/save", School::SchoolService::Form(form.begin(), form.end()), "bench");
        benchmark::DoNotOptimize(reply.body.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ProgressSaveCall);

// A wrong password and an unknown id should cost the same (the unknown id is checked against
// a decoy hash); the slow-down is switched off here so that every attempt is checked.
void LoginFailure(benchmark::State& state, const std::string& loginId) {
    BenchServer& server = BenchServer::Get();
    School::ServiceOptions options;
    options.throttle.failuresPerId = 1 << 30;
    options.throttle.failuresPerAddress = 1 << 30;
    School::SchoolService service(*server.database, options);
    for (auto _ : state) {
        const auto reply = service.Call("game/login", {{"gameNo", "17"}, {"loginId", loginId}, {"loginPw", "wrong-one"}}, "bench");
        benchmark::DoNotOptimize(reply.body.data());
    }
}
void BM_LoginWrongPassword(benchmark::State& state) { LoginFailure(state, "p0"); }
void BM_LoginUnknownId(benchmark::State& state) { LoginFailure(state, "nobody"); }
BENCHMARK(BM_LoginWrongPassword)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoginUnknownId)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
