#include "engine/reflect/Attributes.h"

namespace Engine {

const Attribute* Attributes::Find(std::string_view key) const {
    for (const auto& item : _items)
        if (item.key == key) return &item;
    return nullptr;
}

std::optional<std::int64_t> Attributes::Int(std::string_view key) const {
    const Attribute* item = Find(key);
    if (item == nullptr) return std::nullopt;
    if (const auto* value = std::get_if<std::int64_t>(&item->value)) return *value;
    return std::nullopt;
}

std::optional<std::string_view> Attributes::String(std::string_view key) const {
    const Attribute* item = Find(key);
    if (item == nullptr) return std::nullopt;
    if (const auto* value = std::get_if<std::string>(&item->value)) return std::string_view(*value);
    return std::nullopt;
}

std::optional<bool> Attributes::Bool(std::string_view key) const {
    const Attribute* item = Find(key);
    if (item == nullptr) return std::nullopt;
    if (std::holds_alternative<std::monostate>(item->value)) return true;
    if (const auto* value = std::get_if<bool>(&item->value)) return *value;
    return std::nullopt;
}

std::vector<std::int64_t> Attributes::Ints(std::string_view key) const {
    std::vector<std::int64_t> values;
    for (const auto& item : _items)
        if (item.key == key)
            if (const auto* value = std::get_if<std::int64_t>(&item.value)) values.push_back(*value);
    return values;
}

void Attributes::Add(std::string key, AttributeValue value) {
    _items.push_back({std::move(key), std::move(value)});
}

}  // namespace Engine
