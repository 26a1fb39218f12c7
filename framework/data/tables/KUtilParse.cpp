#include "framework/data/tables/KUtilParse.h"

#include "framework/data/tables/KDataInfoParse.h"

#include <string>
#include <type_traits>
#include <vector>

namespace Kvo {

namespace {

// As the platform's split on one character: an empty text is one empty piece.
std::vector<std::string_view> Pieces(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == separator) {
            pieces.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return pieces;
}

template <class T>
bool PickPiece(std::string_view text, int count, T& value) {
    const std::vector<std::string_view> pieces = Pieces(text, ' ');
    if (count < 1 || static_cast<std::size_t>(count) > pieces.size()) return true;
    const std::string_view piece = pieces[static_cast<std::size_t>(count - 1)];
    if constexpr (std::is_floating_point_v<T>) {
        value = KDataInfoParse::TryParseFloat(piece).value_or(T{});
    } else {
        value = KDataInfoParse::TryParseInteger<T>(piece).value_or(T{});
    }
    return true;
}

}  // namespace

bool KUtil::TryParse(std::string_view str, Engine::Vector3& v, char sp) {
    const std::vector<std::string_view> pieces = Pieces(str, sp);
    if (pieces.size() < 3) return false;
    const auto number = [&](std::size_t i) { return KDataInfoParse::TryParseFloat(pieces[i]).value_or(0.0f); };
    v = Engine::Vector3(number(0), number(1), number(2));
    return true;
}

bool KUtil::Sscanf(std::string_view firststring, int count, std::int32_t& value) { return PickPiece(firststring, count, value); }
bool KUtil::Sscanf(std::string_view firststring, int count, float& value) { return PickPiece(firststring, count, value); }
bool KUtil::Sscanf(std::string_view firststring, int count, std::int64_t& value) { return PickPiece(firststring, count, value); }

std::int16_t StringExtensions::ToShort(std::string_view str) {
    return KDataInfoParse::TryParseInteger<std::int16_t>(str).value_or(0);
}
std::int32_t StringExtensions::ToInt(std::string_view str) {
    return KDataInfoParse::TryParseInteger<std::int32_t>(str).value_or(0);
}
std::int64_t StringExtensions::ToLong(std::string_view str) {
    return KDataInfoParse::TryParseInteger<std::int64_t>(str).value_or(0);
}

}  // namespace Kvo
