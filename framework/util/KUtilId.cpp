#include "framework/util/KUtilId.h"

#include "engine/base/Utf8.h"

#include <atomic>
#include <stdexcept>
#include <string>

namespace Kvo::KUtil {

namespace {
// Atomic only so that an id taken off the main thread is no data race; the values are
// those of a plain counter. Overflow wraps instead of being undefined.
std::atomic<std::int64_t> s_uniqueIndex{1000};
std::atomic<std::int32_t> s_uniqueIndex32{1000};

constexpr std::int32_t HashModulus = 1000000009;

std::int32_t WrapAdd(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
std::int32_t WrapMul(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}
}  // namespace

// Atomic fetch_add wraps on overflow; the + 1 on the old value must wrap the same way.
std::int64_t CreateUniqueId() {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(s_uniqueIndex.fetch_add(1)) + 1u);
}

std::int32_t CreateUniqueId32() {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(s_uniqueIndex32.fetch_add(1)) + 1u);
}

std::int64_t CreateUniqueId(std::int64_t startIndex) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(startIndex) +
                                     static_cast<std::uint64_t>(CreateUniqueId()));
}

std::int64_t SetUniqueIndex(std::int64_t value) {
    s_uniqueIndex = value;
    return value;
}

std::int32_t StringHash(std::u16string_view str) {
    std::int32_t h = 0;
    std::int32_t p = 1;
    for (char16_t unit : str) {
        const std::int32_t c = static_cast<std::int32_t>(unit) - 96;
        // % truncates toward zero, so negative intermediate values stay negative.
        h = WrapAdd(h, WrapMul(c, p)) % HashModulus;
        p = WrapMul(p, 31) % HashModulus;
    }
    return h;
}

std::int32_t StringHash(std::string_view str) { return StringHash(std::u16string_view(Engine::Utf8::ToUtf16(str))); }

void Memset(std::span<std::int32_t> target, std::int32_t value) {
    for (std::int32_t& element : target) element = value;
}

void Memset(std::span<std::int32_t> target, std::int32_t value, int count) {
    if (count <= 0) return;
    if (static_cast<std::size_t>(count) > target.size())
        throw std::out_of_range("Memset: count " + std::to_string(count) + " is past the end of an array of " +
                                std::to_string(target.size()) + " elements");
    Memset(target.first(static_cast<std::size_t>(count)), value);
}

}  // namespace Kvo::KUtil
