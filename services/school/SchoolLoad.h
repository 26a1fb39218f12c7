// A load generator that plays the game's side of the protocol as many pupils at once: each
// pupil signs in, asks for its user information, then saves its progress and its stars for
// every level it clears (one every one to two minutes) and reports its session once a
// minute, all in time compressed by a factor. At the end every pupil's furthest level and
// stars are read back and compared with what the service acknowledged.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "services/school/SchoolDatabase.h"

namespace School {

struct LoadOptions {
    std::string host = "127.0.0.1";
    int port = 0;                // the service's plain HTTP port
    std::size_t pupils = 1000;
    std::string prefix = "load";  // login ids prefix000001 ...
    std::string password = "load-password";
    double seconds = 60;         // how long the load runs (wall clock)
    double speed = 1;            // time compression: 2 plays two minutes of school a minute
    std::size_t connections = 64;
    double signInSeconds = 10;   // sign-ins spread over this long at the start
};

struct LoadResult {
    std::uint64_t requests = 0;
    std::uint64_t failures = 0;      // transport errors and refusals
    double seconds = 0;
    double p50Ms = 0, p99Ms = 0, maxMs = 0;
    std::uint64_t savesAcknowledged = 0;
    std::uint64_t savesLost = 0;     // acknowledged, then not found on reading back
    double lagSeconds = 0;           // the furthest the senders fell behind their schedule
};

class SchoolLoad {
public:
    // Puts `pupils` load-test pupils into the store (school "부하 시험학교", 30 to a class)
    // with a cheap password hash (libsodium's smallest limits): for load tests only, so that
    // the figures are those of the calls, not of 0.1 s password checks.
    static void PreparePupils(SchoolDatabase& database, const LoadOptions& options, std::int64_t now);

    static LoadResult Run(const LoadOptions& options, std::ostream& progress);
};

}  // namespace School
