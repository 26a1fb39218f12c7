// Slows down guessing at sign-in without locking a classroom out. Failed password checks are
// counted per login id and client address together (the failing client on the failing id),
// per login id from anywhere, and per client address (a classroom shares one). Past each
// key's free failures every further failure pauses that key: the id and the id at an address
// for 30 s, then a minute each time (never longer, so a right password waits at most a
// minute whoever made the failures), the address for 2 s. Ids are counted whether or not
// they exist, case-insensitively, so a pause says nothing about an account.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace School {

class LoginThrottle {
public:
    struct Limits {
        int failuresPerIdAtAddress = 5;
        int failuresPerId = 10;        // from all addresses together
        int failuresPerAddress = 30;   // a classroom shares one address: keep it generous
        std::int64_t quietSeconds = 600;  // a key this long without failures starts over
        std::int64_t firstPauseSeconds = 30;
        std::int64_t longestPauseSeconds = 60;
        std::int64_t addressPauseSeconds = 2;
        std::size_t maxTrackedKeys = 100000;
    };

    explicit LoginThrottle(Limits limits) : _limits(limits) {}

    // Seconds until a sign-in for the id from the address may be checked; 0 means now.
    std::int64_t WaitSeconds(std::string_view loginId, std::string_view address, std::int64_t now);
    // Counts a failed check; true when it started a pause.
    bool RecordFailure(std::string_view loginId, std::string_view address, std::int64_t now);
    // A good sign-in forgets the id's failures (at this address and in all); the address
    // keeps its count.
    void RecordSuccess(std::string_view loginId, std::string_view address);

    // "30초", "1분": how long a pause is, as the refusal says it.
    static std::string KoreanDuration(std::int64_t seconds);

private:
    struct Entry {
        int failures = 0;
        int pauses = 0;
        std::int64_t pausedUntil = 0;
        std::int64_t lastFailure = 0;
    };

    static std::string IdKey(std::string_view loginId);
    static std::string PairKey(std::string_view loginId, std::string_view address);
    bool Fail(const std::string& key, int threshold, std::int64_t firstPause, std::int64_t longestPause, std::int64_t now);
    void Prune(std::int64_t now);

    Limits _limits;
    std::mutex _mutex;
    std::map<std::string, Entry, std::less<>> _entries;
};

}  // namespace School
