// The framework's small extension families for strings, lists, arrays, maps and sequences
// (StringExtensions, ListExtensions, ArrayExtensions, DictionaryExtensions, LinqExtensions),
// the callback equality comparer they use and the two-key map.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Kvo {

namespace StringExtensions {
// The piece at position `token` after cutting at ' ', ',', tab, line feed and '/' (empty
// pieces count); the empty string beyond the last piece.
inline std::string GetToken(std::string_view str, int token) {
    int index = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= str.size(); ++i) {
        if (i == str.size() || std::string_view(" ,\t\n/").find(str[i]) != std::string_view::npos) {
            if (index == token) return std::string(str.substr(start, i - start));
            ++index;
            start = i + 1;
        }
    }
    return {};
}
inline bool IsEmpty(const std::optional<std::string>& str) { return !str || str->empty(); }
inline bool IsEmpty(std::string_view str) { return str.empty(); }
}  // namespace StringExtensions

namespace ListExtensions {
// False when the list has it already; otherwise appends it.
template <class T>
bool AddUnique(std::vector<T>& list, const T& element) {
    if (std::find(list.begin(), list.end(), element) != list.end()) return false;
    list.push_back(element);
    return true;
}
template <class T>
void Resize(std::vector<T>& list, std::size_t size, const T& element) {
    if (size < list.size()) {
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(size), list.end());
    } else {
        list.reserve(size);
        while (list.size() < size) list.push_back(element);
    }
}
}  // namespace ListExtensions

namespace ArrayExtensions {
template <class T>
bool IsNullOrEmpty(const std::vector<T>* array) {
    return array == nullptr || array->empty();
}
}  // namespace ArrayExtensions

namespace DictionaryExtensions {
template <class Map>
typename Map::mapped_type GetValue(const Map& dic, const typename Map::key_type& key,
                                   const typename Map::mapped_type& defValue) {
    const auto it = dic.find(key);
    return it == dic.end() ? defValue : it->second;
}
template <class Map>
void SetValue(Map& dic, const typename Map::key_type& key, const typename Map::mapped_type& value) {
    dic.insert_or_assign(key, value);
}
template <class Map>
bool TryAdd(Map& dic, const typename Map::key_type& key, const typename Map::mapped_type& value) {
    return dic.emplace(key, value).second;
}
template <class Map>
bool TryRemove(Map& dic, const typename Map::key_type& key) {
    return dic.erase(key) > 0;
}
// Removes every entry whose value matches; the keys are collected first.
template <class Map, class Predicate>
void RemoveAll(Map& dic, Predicate predicate) {
    std::vector<typename Map::key_type> keys;
    for (const auto& [key, value] : dic)
        if (predicate(value)) keys.push_back(key);
    for (const auto& key : keys) dic.erase(key);
}
}  // namespace DictionaryExtensions

// Equality from a callback; every item hashes to 0, so equality alone decides.
template <class T>
class LambdaComparer {
public:
    explicit LambdaComparer(std::function<bool(const T&, const T&)> expression) : _expression(std::move(expression)) {}
    bool Equals(const T& x, const T& y) const { return _expression(x, y); }
    int GetHashCode(const T&) const { return 0; }

private:
    std::function<bool(const T&, const T&)> _expression;
};

namespace LinqExtensions {
template <class Items, class Action>
void ForEach(Items& items, Action action) {
    for (auto& item : items) action(item);
}
// The first item after a stable ascending sort by the key; the default value when empty.
template <class T, class Selector>
T MinBy(const std::vector<T>& source, Selector propSelector) {
    if (source.empty()) return T{};
    std::vector<T> sorted = source;
    std::stable_sort(sorted.begin(), sorted.end(), [&](const T& a, const T& b) { return propSelector(a) < propSelector(b); });
    return sorted.front();
}
// The last item after the same sort.
template <class T, class Selector>
T MaxBy(const std::vector<T>& source, Selector propSelector) {
    if (source.empty()) return T{};
    std::vector<T> sorted = source;
    std::stable_sort(sorted.begin(), sorted.end(), [&](const T& a, const T& b) { return propSelector(a) < propSelector(b); });
    return sorted.back();
}
// The distinct items of listA that no item of listB equals.
template <class T>
std::vector<T> Except(const std::vector<T>& listA, const std::vector<T>& listB, std::function<bool(const T&, const T&)> lambda) {
    const LambdaComparer<T> same(std::move(lambda));
    std::vector<T> out;
    for (const T& a : listA) {
        const auto equal = [&](const T& b) { return same.Equals(a, b); };
        if (std::none_of(listB.begin(), listB.end(), equal) && std::none_of(out.begin(), out.end(), equal)) out.push_back(a);
    }
    return out;
}
// The distinct items of listA that some item of listB equals.
template <class T>
std::vector<T> Intersect(const std::vector<T>& listA, const std::vector<T>& listB, std::function<bool(const T&, const T&)> lambda) {
    const LambdaComparer<T> same(std::move(lambda));
    std::vector<T> out;
    for (const T& a : listA) {
        const auto equal = [&](const T& b) { return same.Equals(a, b); };
        if (std::any_of(listB.begin(), listB.end(), equal) && std::none_of(out.begin(), out.end(), equal)) out.push_back(a);
    }
    return out;
}
// The position of the first match, or -1; std::invalid_argument naming "items" or
// "predicate" when either is missing.
template <class T>
int FindIndex(const std::vector<T>* items, const std::function<bool(const T&)>& predicate) {
    if (items == nullptr) throw std::invalid_argument("items");
    if (!predicate) throw std::invalid_argument("predicate");
    for (std::size_t i = 0; i < items->size(); ++i)
        if (predicate((*items)[i])) return static_cast<int>(i);
    return -1;
}
}  // namespace LinqExtensions

// A map from T1 to a map from T2 to T3. Reading key1 adds an empty inner map when it is absent.
template <class T1, class T2, class T3>
class MultiKeyDictionary : public std::map<T1, std::map<T2, T3>> {
public:
    std::map<T2, T3>& operator[](const T1& key1) { return std::map<T1, std::map<T2, T3>>::operator[](key1); }
    // Never adds.
    bool ContainsKey(const T1& key1, const T2& key2) const {
        const auto it = this->find(key1);
        return it != this->end() && it->second.contains(key2);
    }
};

}  // namespace Kvo
