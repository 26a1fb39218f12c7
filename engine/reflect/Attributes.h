// Small typed key/value lists attached to reflected classes and members, read by
// loaders (a sheet column number, rows to skip, a flag).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Engine {

// A bare flag holds monostate.
using AttributeValue = std::variant<std::monostate, bool, std::int64_t, std::string>;

struct Attribute {
    std::string key;
    AttributeValue value;
};

class Attributes {
public:
    bool Has(std::string_view key) const { return Find(key) != nullptr; }
    // The first value under the key when it has that type.
    std::optional<std::int64_t> Int(std::string_view key) const;
    std::optional<std::string_view> String(std::string_view key) const;
    // A bare flag reads as true.
    std::optional<bool> Bool(std::string_view key) const;
    // Every integer under the key, in declaration order (a key may repeat, e.g. skipped rows).
    std::vector<std::int64_t> Ints(std::string_view key) const;
    std::span<const Attribute> All() const { return _items; }
    bool Empty() const { return _items.empty(); }

    void Add(std::string key, AttributeValue value);

private:
    const Attribute* Find(std::string_view key) const;

    // A handful of entries at most: a scan beats hashing here.
    std::vector<Attribute> _items;
};

}  // namespace Engine
