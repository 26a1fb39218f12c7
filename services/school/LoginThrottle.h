// Slows down guessing at sign-in: failures are counted per login id and per client address,
// and a key that fails too often is locked for a while, longer each time it happens again.
// Ids are counted whether or not they exist, so a lock says nothing about an account.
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
        int failuresPerId = 5;
        int failuresPerAddress = 30;   // a classroom shares one address: keep it generous
        std::int64_t windowSeconds = 600;
        std::int64_t firstLockSeconds = 30;
        std::int64_t longestLockSeconds = 900;
        std::size_t maxTrackedKeys = 100000;
    };

    explicit LoginThrottle(Limits limits) : _limits(limits) {}

    // True when either key is locked at `now` (seconds).
    bool IsLocked(std::string_view loginId, std::string_view address, std::int64_t now);
    void RecordFailure(std::string_view loginId, std::string_view address, std::int64_t now);
    // A good sign-in forgets the id's failures; the address keeps its count.
    void RecordSuccess(std::string_view loginId);

private:
    struct Entry {
        int failures = 0;
        std::int64_t windowStart = 0;
        std::int64_t lockedUntil = 0;
        int locks = 0;
        std::int64_t lastFailure = 0;
    };

    static std::string IdKey(std::string_view loginId);
    void Fail(const std::string& key, int threshold, std::int64_t now);
    void Prune(std::int64_t now);

    Limits _limits;
    std::mutex _mutex;
    std::map<std::string, Entry, std::less<>> _entries;
};

}  // namespace School
