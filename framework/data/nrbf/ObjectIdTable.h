// The decoder's map from object ids to object indexes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <unordered_map>
#include <vector>

namespace Kvo::Nrbf {

// Object ids to object indexes. Writers number objects 1, 2, 3, ... so ids below a bound
// live in a flat table; anything above it (or negative) goes to a map. The bound is the
// input size, which no honest id exceeds, so the flat part costs a bounded multiple of
// the input whatever the ids.
class ObjectIdTable {
public:
    explicit ObjectIdTable(std::size_t denseBound) : _denseBound(denseBound) {}

    // False when the id is already taken.
    bool Add(std::int32_t id, std::uint32_t index) {
        if (id > 0 && static_cast<std::size_t>(id) < _denseBound) {
            const auto at = static_cast<std::size_t>(id);
            if (at >= _dense.size()) _dense.resize(std::max(at + 1, std::min(_dense.size() * 2, _denseBound)), kNone);
            if (_dense[at] != kNone) return false;
            _dense[at] = index;
            return true;
        }
        return _sparse.emplace(id, index).second;
    }

    std::optional<std::uint32_t> Find(std::int32_t id) const {
        if (id > 0 && static_cast<std::size_t>(id) < _denseBound) {
            const auto at = static_cast<std::size_t>(id);
            if (at < _dense.size() && _dense[at] != kNone) return _dense[at];
            return std::nullopt;
        }
        auto it = _sparse.find(id);
        if (it == _sparse.end()) return std::nullopt;
        return it->second;
    }

private:
    static constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
    std::size_t _denseBound;
    std::vector<std::uint32_t> _dense;
    std::unordered_map<std::int32_t, std::uint32_t> _sparse;
};

}  // namespace Kvo::Nrbf
