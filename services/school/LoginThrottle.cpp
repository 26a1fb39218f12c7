// Failure counts and growing locks for sign-in.
#include "services/school/LoginThrottle.h"

#include <algorithm>
#include <vector>

namespace School {

std::string LoginThrottle::IdKey(std::string_view loginId) {
    std::string key = "id:";
    for (char c : loginId) key += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return key;
}

bool LoginThrottle::IsLocked(std::string_view loginId, std::string_view address, std::int64_t now) {
    std::lock_guard lock(_mutex);
    for (const std::string& key : {IdKey(loginId), "ip:" + std::string(address)}) {
        const auto found = _entries.find(key);
        if (found != _entries.end() && found->second.lockedUntil > now) return true;
    }
    return false;
}

void LoginThrottle::RecordFailure(std::string_view loginId, std::string_view address, std::int64_t now) {
    std::lock_guard lock(_mutex);
    if (_entries.size() >= _limits.maxTrackedKeys) Prune(now);
    Fail(IdKey(loginId), _limits.failuresPerId, now);
    Fail("ip:" + std::string(address), _limits.failuresPerAddress, now);
}

void LoginThrottle::RecordSuccess(std::string_view loginId) {
    std::lock_guard lock(_mutex);
    _entries.erase(IdKey(loginId));
}

void LoginThrottle::Fail(const std::string& key, int threshold, std::int64_t now) {
    Entry& entry = _entries[key];
    // A key that stayed quiet for a whole window after its last failure or lock starts
    // again from nothing.
    if (now - std::max(entry.lastFailure, entry.lockedUntil) >= _limits.windowSeconds) {
        entry.locks = 0;
    }
    if (now - entry.windowStart >= _limits.windowSeconds) {
        entry.windowStart = now;
        entry.failures = 0;
    }
    entry.lastFailure = now;
    if (++entry.failures < threshold) return;
    std::int64_t lockSeconds = _limits.firstLockSeconds;
    for (int i = 0; i < entry.locks && lockSeconds < _limits.longestLockSeconds; ++i) lockSeconds *= 2;
    lockSeconds = std::min(lockSeconds, _limits.longestLockSeconds);
    entry.lockedUntil = std::max(entry.lockedUntil, now + lockSeconds);
    ++entry.locks;
    entry.failures = 0;
    entry.windowStart = now;
}

void LoginThrottle::Prune(std::int64_t now) {
    std::erase_if(_entries, [&](const auto& item) {
        const Entry& entry = item.second;
        return entry.lockedUntil <= now && now - entry.lastFailure >= _limits.windowSeconds;
    });
    // Under a flood of fresh keys nothing may be old enough; the oldest half goes then.
    if (_entries.size() >= _limits.maxTrackedKeys) {
        std::int64_t cut = now;
        std::vector<std::int64_t> times;
        times.reserve(_entries.size());
        for (const auto& item : _entries) times.push_back(item.second.lastFailure);
        std::nth_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2), times.end());
        cut = times[times.size() / 2];
        std::erase_if(_entries, [&](const auto& item) {
            return item.second.lastFailure <= cut && item.second.lockedUntil <= now;
        });
    }
}

}  // namespace School
