// A count per target name that keeps the names in the order they first appeared, so the
// slot list shows targets in the order the level lists them. Small (a level has at most a
// few dozen names): a vector searched in order beats a tree here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Kvo::Tamarisk {

class TamNameCounts {
public:
    using Entry = std::pair<std::string, std::int32_t>;

    // The count of the name, made 0 (at the end) when it is new.
    std::int32_t& operator[](std::string_view name) {
        for (Entry& e : _entries)
            if (e.first == name) return e.second;
        return _entries.emplace_back(std::string(name), 0).second;
    }
    // The count, or `absent` for a name never seen.
    std::int32_t Get(std::string_view name, std::int32_t absent = 0) const {
        for (const Entry& e : _entries)
            if (e.first == name) return e.second;
        return absent;
    }
    bool Contains(std::string_view name) const {
        for (const Entry& e : _entries)
            if (e.first == name) return true;
        return false;
    }
    std::size_t size() const { return _entries.size(); }
    bool empty() const { return _entries.empty(); }
    void clear() { _entries.clear(); }
    auto begin() { return _entries.begin(); }
    auto end() { return _entries.end(); }
    auto begin() const { return _entries.begin(); }
    auto end() const { return _entries.end(); }

private:
    std::vector<Entry> _entries;
};

}  // namespace Kvo::Tamarisk
