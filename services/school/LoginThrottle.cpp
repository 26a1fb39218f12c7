// Failure counts and short pauses for sign-in.
#include "services/school/LoginThrottle.h"

#include <algorithm>
#include <vector>

namespace School {

std::string LoginThrottle::IdKey(std::string_view loginId) {
    std::string key = "id:";
    for (char c : loginId) key += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return key;
}

std::string LoginThrottle::PairKey(std::string_view loginId, std::string_view address) {
    return "at:" + std::string(address) + " " + IdKey(loginId);
}

std::int64_t LoginThrottle::WaitSeconds(std::string_view loginId, std::string_view address, std::int64_t now) {
    std::lock_guard lock(_mutex);
    std::int64_t wait = 0;
    for (const std::string& key : {IdKey(loginId), PairKey(loginId, address), "ip:" + std::string(address)}) {
        const auto found = _entries.find(key);
        if (found != _entries.end()) wait = std::max(wait, found->second.pausedUntil - now);
    }
    return wait;
}

bool LoginThrottle::RecordFailure(std::string_view loginId, std::string_view address, std::int64_t now) {
    std::lock_guard lock(_mutex);
    if (_entries.size() + 3 > _limits.maxTrackedKeys) Prune(now);
    const std::int64_t first = _limits.firstPauseSeconds;
    const std::int64_t longest = std::max(first, _limits.longestPauseSeconds);
    bool paused = Fail(PairKey(loginId, address), _limits.failuresPerIdAtAddress, first, longest, now);
    paused |= Fail(IdKey(loginId), _limits.failuresPerId, first, longest, now);
    paused |= Fail("ip:" + std::string(address), _limits.failuresPerAddress, _limits.addressPauseSeconds,
                   _limits.addressPauseSeconds, now);
    return paused;
}

void LoginThrottle::RecordSuccess(std::string_view loginId, std::string_view address) {
    std::lock_guard lock(_mutex);
    _entries.erase(IdKey(loginId));
    _entries.erase(PairKey(loginId, address));
}

bool LoginThrottle::Fail(const std::string& key, int threshold, std::int64_t firstPause, std::int64_t longestPause,
                         std::int64_t now) {
    Entry& entry = _entries[key];
    // A key that stayed quiet long enough after its last failure starts again from nothing;
    // one that keeps failing keeps paying a pause per failure.
    if (now - std::max(entry.lastFailure, entry.pausedUntil) >= _limits.quietSeconds) entry = Entry{};
    entry.lastFailure = now;
    if (++entry.failures < threshold) return false;
    std::int64_t pause = firstPause;
    for (int i = 0; i < entry.pauses && pause < longestPause; ++i) pause *= 2;
    pause = std::min(pause, longestPause);
    entry.pausedUntil = std::max(entry.pausedUntil, now + pause);
    ++entry.pauses;
    return true;
}

void LoginThrottle::Prune(std::int64_t now) {
    std::erase_if(_entries, [&](const auto& item) {
        const Entry& entry = item.second;
        return entry.pausedUntil <= now && now - entry.lastFailure >= _limits.quietSeconds;
    });
    // Under a flood of fresh keys nothing may be old enough; the oldest half goes then.
    if (_entries.size() + 3 > _limits.maxTrackedKeys) {
        std::vector<std::int64_t> times;
        times.reserve(_entries.size());
        for (const auto& item : _entries) times.push_back(item.second.lastFailure);
        std::nth_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2), times.end());
        const std::int64_t cut = times[times.size() / 2];
        std::erase_if(_entries, [&](const auto& item) {
            return item.second.lastFailure <= cut && item.second.pausedUntil <= now;
        });
    }
}

std::string LoginThrottle::KoreanDuration(std::int64_t seconds) {
    seconds = std::max<std::int64_t>(1, seconds);
    if (seconds < 60) return std::to_string(seconds) + "초";
    const std::int64_t minutes = (seconds + 59) / 60;
    return std::to_string(minutes) + "분";
}

}  // namespace School
