// Identifiers, the string hash and small memory helpers of KUtil.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <utility>

namespace Kvo::KUtil {

// The next run-wide 64-bit id: the last one plus 1 (the first of a run is 1001).
std::int64_t CreateUniqueId();
// The same with the separate 32-bit counter.
std::int32_t CreateUniqueId32();
// startIndex + CreateUniqueId().
std::int64_t CreateUniqueId(std::int64_t startIndex);
// Makes value the last id handed out; returns it.
std::int64_t SetUniqueIndex(std::int64_t value);

// Polynomial hash over the UTF-16 code units of the text (UTF-8 in), in signed 32-bit
// arithmetic that wraps on overflow; the result may be negative.
std::int32_t StringHash(std::string_view str);
std::int32_t StringHash(std::u16string_view str);

void Memset(std::span<std::int32_t> target, std::int32_t value);
// The first count elements; nothing for a count of 0 or less, std::out_of_range for a
// count past the end (nothing is written then).
void Memset(std::span<std::int32_t> target, std::int32_t value, int count);

template <class T>
void Swap(T& a, T& b) {
    std::swap(a, b);
}

template <class K, class V>
std::pair<K, V> MakePair() {
    return {};
}
template <class K, class V>
std::pair<K, V> MakePair(K key, V value) {
    return {std::move(key), std::move(value)};
}
// The key with a new default value: MakePair<std::string, int>("a").
template <class K, class V>
std::pair<K, V> MakePair(K key) {
    return {std::move(key), V{}};
}

}  // namespace Kvo::KUtil
