// Each sender thread owns a share of the pupils and one kept-alive connection, and works
// through its pupils' next calls in the order they fall due.
#include "services/school/SchoolLoad.h"

#include <httplib.h>
#include <sodium.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <nlohmann/json.hpp>
#include <queue>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

#include "services/school/SchoolSecrets.h"

namespace School {

namespace {

using Clock = std::chrono::steady_clock;
using Json = nlohmann::json;

constexpr const char* kSchool = "부하 시험학교";
constexpr int kLevels = 30;  // stage 1-6, level 1-5 of one grade

std::string LoginId(const LoadOptions& options, std::size_t pupil) {
    char number[24];
    std::snprintf(number, sizeof number, "%06zu", pupil + 1);
    return options.prefix + number;
}

struct Pupil {
    std::string loginId;
    std::string uuid;
    std::string userNo;
    int cleared = 0;     // levels cleared so far (the next is this one)
    int ackedFurthest = -1;  // the furthest level index the service acknowledged
    std::array<int, kLevels> ackedStars{};
    bool signedIn = false;
};

enum class Call { SignIn, Clear, Report };

struct Due {
    double at;  // seconds from the start
    std::size_t pupil;
    Call call;
    bool operator>(const Due& other) const { return at > other.at; }
};

struct SenderResult {
    std::vector<std::uint32_t> micros;
    std::uint64_t failures = 0;
    std::uint64_t acknowledged = 0;
    std::uint64_t lost = 0;
    double lag = 0;
};

class Sender {
public:
    Sender(const LoadOptions& options, std::vector<Pupil*> pupils, unsigned seed)
        : _options(options), _pupils(std::move(pupils)), _random(seed), _client(options.host, options.port) {
        _client.set_keep_alive(true);
        // The form goes out after its head: without this each call waits on a delayed ACK.
        _client.set_tcp_nodelay(true);
        _client.set_connection_timeout(10, 0);
        _client.set_read_timeout(30, 0);
        std::uniform_real_distribution<double> start(0, std::max(0.001, options.signInSeconds));
        for (std::size_t i = 0; i < _pupils.size(); ++i) _queue.push(Due{start(_random), i, Call::SignIn});
    }

    void Run(Clock::time_point started) {
        const double end = _options.seconds;
        while (!_queue.empty()) {
            Due due = _queue.top();
            if (due.at >= end) break;
            _queue.pop();
            const double now = Seconds(started);
            if (due.at > now) {
                std::this_thread::sleep_for(std::chrono::duration<double>(due.at - now));
            } else {
                _result.lag = std::max(_result.lag, now - due.at);
            }
            Play(due);
        }
    }

    // Reads every pupil's record back and counts the acknowledged saves it does not hold.
    void Check() {
        for (Pupil* pupil : _pupils) {
            if (!pupil->signedIn) continue;
            const Json info = Post("game/userInfo", {{"gameNo", "17"}, {"uuid", pupil->uuid}}, false);
            if (pupil->ackedFurthest >= 0) {
                const int furthest = info.is_object() && info.value("lastStage", 0) > 0
                                         ? (info.value("lastStage", 0) - 1) * 5 + info.value("lastLevel", 0) - 1
                                         : -1;
                if (furthest < pupil->ackedFurthest) ++_result.lost;
            }
            const Json stars = Post("game/get/prog/detail", {{"uuid", pupil->uuid}, {"gameId", "17"}}, false);
            Json record = Json::object();
            if (stars.is_object() && stars.contains("data")) {
                record = Json::parse(stars["data"].value("progDetailContent", std::string("{}")), nullptr, false);
            }
            for (int level = 0; level < kLevels; ++level) {
                if (pupil->ackedStars[static_cast<std::size_t>(level)] == 0) continue;
                int stored = 0;
                const std::string stage = "stage" + std::to_string(level / 5 + 1);
                if (record.is_object() && record.contains("grade1") && record["grade1"].contains(stage)) {
                    stored = record["grade1"][stage].at(static_cast<std::size_t>(level % 5)).get<int>();
                }
                if (stored < pupil->ackedStars[static_cast<std::size_t>(level)]) ++_result.lost;
            }
        }
    }

    SenderResult& Result() { return _result; }

private:
    static double Seconds(Clock::time_point started) {
        return std::chrono::duration<double>(Clock::now() - started).count();
    }

    // The JSON answer of one call (null on a transport error); counted and timed.
    Json Post(const std::string& path, const httplib::Params& form, bool timed = true) {
        const auto before = Clock::now();
        auto result = _client.Post(("/api/" + path).c_str(), form);
        if (timed) {
            _result.micros.push_back(static_cast<std::uint32_t>(
                std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - before).count()));
        }
        if (!result || result->status != 200) {
            ++_result.failures;
            return nullptr;
        }
        Json body = Json::parse(result->body, nullptr, false);
        if (!body.is_object() || body.value("code", 0) != 1) ++_result.failures;
        return body;
    }

    void Play(const Due& due) {
        Pupil& pupil = *_pupils[due.pupil];
        const double minute = 60.0 / _options.speed;
        std::uniform_real_distribution<double> clearing(minute, 2 * minute);
        switch (due.call) {
            case Call::SignIn: {
                const Json login = Post("game/login", {{"gameNo", "17"}, {"loginId", pupil.loginId}, {"loginPw", _options.password}});
                if (!login.is_object() || login.value("code", 0) != 1) return;
                pupil.uuid = login["data"].value("uuid", "");
                const Json info = Post("game/userInfo", {{"gameNo", "17"}, {"uuid", pupil.uuid}});
                if (!info.is_object() || info.value("code", 0) != 1) return;
                pupil.userNo = std::to_string(info["data"].value("userNo", std::int64_t{0}));
                pupil.signedIn = true;
                _queue.push(Due{due.at + clearing(_random), due.pupil, Call::Clear});
                _queue.push(Due{due.at + minute, due.pupil, Call::Report});
                return;
            }
            case Call::Clear: {
                const int level = pupil.cleared % kLevels;
                ++pupil.cleared;
                const Json saved = Post("game/prog/save", {{"userNo", pupil.userNo},
                                                           {"gameNo", "17"},
                                                           {"grade", "0"},
                                                           {"stageNum", std::to_string(level / 5 + 1)},
                                                           {"level", std::to_string(level % 5 + 1)},
                                                           {"uuid", pupil.uuid}});
                if (saved.is_object() && saved.value("code", 0) == 1) {
                    ++_result.acknowledged;
                    pupil.ackedFurthest = std::max(pupil.ackedFurthest, level);
                }
                std::uniform_int_distribution<int> earned(1, 3);
                const int stars = earned(_random);
                Json record;
                std::vector<int> row(5, 0);
                row[static_cast<std::size_t>(level % 5)] = stars;
                record["grade1"]["stage" + std::to_string(level / 5 + 1)] = row;
                const Json merged = Post("game/prog/detail/save", {{"gameId", "17"}, {"starData", record.dump()}, {"uuid", pupil.uuid}});
                if (merged.is_object() && merged.value("code", 0) == 1) {
                    ++_result.acknowledged;
                    auto& acked = pupil.ackedStars[static_cast<std::size_t>(level)];
                    acked = std::max(acked, stars);
                }
                _queue.push(Due{due.at + clearing(_random), due.pupil, Call::Clear});
                return;
            }
            case Call::Report:
                Post("game/over", {{"userNo", pupil.userNo}, {"gameNo", "17"}, {"uuid", pupil.uuid}});
                _queue.push(Due{due.at + minute, due.pupil, Call::Report});
                return;
        }
    }

    const LoadOptions& _options;
    std::vector<Pupil*> _pupils;
    std::mt19937 _random;
    httplib::Client _client;
    std::priority_queue<Due, std::vector<Due>, std::greater<>> _queue;
    SenderResult _result;
};

}  // namespace

void SchoolLoad::PreparePupils(SchoolDatabase& database, const LoadOptions& options, std::int64_t now) {
    SchoolSecrets::Initialise();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, options.password.data(), options.password.size(), crypto_pwhash_OPSLIMIT_MIN,
                          crypto_pwhash_MEMLIMIT_MIN) != 0) {
        throw std::runtime_error("could not hash the load test's password");
    }
    std::vector<RosterPupil> batch;
    for (std::size_t i = 0; i < options.pupils; ++i) {
        batch.push_back(RosterPupil{kSchool, std::to_string(i / 30 + 1) + "반", LoginId(options, i), "시험 학생", hash});
        if (batch.size() == 1000 || i + 1 == options.pupils) {
            database.ImportRoster(batch, now);
            batch.clear();
        }
    }
}

LoadResult SchoolLoad::Run(const LoadOptions& options, std::ostream& progress) {
    std::vector<Pupil> pupils(options.pupils);
    for (std::size_t i = 0; i < pupils.size(); ++i) pupils[i].loginId = LoginId(options, i);
    const std::size_t senders = std::max<std::size_t>(1, std::min(options.connections, pupils.size()));
    std::vector<std::unique_ptr<Sender>> workers;
    for (std::size_t s = 0; s < senders; ++s) {
        std::vector<Pupil*> share;
        for (std::size_t i = s; i < pupils.size(); i += senders) share.push_back(&pupils[i]);
        workers.push_back(std::make_unique<Sender>(options, std::move(share), static_cast<unsigned>(s + 1)));
    }
    const auto started = Clock::now();
    std::vector<std::thread> threads;
    for (auto& worker : workers) threads.emplace_back([&worker, started] { worker->Run(started); });
    for (std::thread& thread : threads) thread.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    progress << "load done after " << seconds << " s; reading every pupil's record back\n" << std::flush;
    threads.clear();
    for (auto& worker : workers) threads.emplace_back([&worker] { worker->Check(); });
    for (std::thread& thread : threads) thread.join();

    LoadResult result;
    result.seconds = seconds;
    std::vector<std::uint32_t> micros;
    for (auto& worker : workers) {
        SenderResult& part = worker->Result();
        micros.insert(micros.end(), part.micros.begin(), part.micros.end());
        result.failures += part.failures;
        result.savesAcknowledged += part.acknowledged;
        result.savesLost += part.lost;
        result.lagSeconds = std::max(result.lagSeconds, part.lag);
    }
    result.requests = micros.size();
    if (!micros.empty()) {
        std::sort(micros.begin(), micros.end());
        const auto at = [&](double share) { return micros[std::min(micros.size() - 1, static_cast<std::size_t>(share * static_cast<double>(micros.size())))] / 1000.0; };
        result.p50Ms = at(0.50);
        result.p99Ms = at(0.99);
        result.maxMs = micros.back() / 1000.0;
    }
    return result;
}

}  // namespace School
