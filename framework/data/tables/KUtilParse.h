// Text to values for KUtil and StringExtensions: a vector from three separated numbers,
// one number picked from a space-separated list, and the plain integer parses. They read
// numbers by the data tables' cell rules (KDataInfoParse), so they live beside them on the
// data floor; framework/util sits below it and cannot reach the cell parser.
#pragma once

#include "engine/math/Math.h"

#include <cstdint>
#include <string_view>

namespace Kvo::KUtil {

// Cuts str at sp (empty pieces stay). Fewer than three pieces: false, v unchanged.
// Otherwise x, y and z are the first three pieces as floats (a piece that does not parse
// gives 0) and the answer is true.
bool TryParse(std::string_view str, Engine::Vector3& v, char sp);

// Cuts firststring at ' ' (empty pieces stay; an empty text is one empty piece). When
// piece count - 1 exists, value becomes it parsed as value's type (0 when it does not
// parse); otherwise value is unchanged. The answer is true either way. A count below 1
// names no piece.
bool Sscanf(std::string_view firststring, int count, std::int32_t& value);
bool Sscanf(std::string_view firststring, int count, float& value);
bool Sscanf(std::string_view firststring, int count, std::int64_t& value);

}  // namespace Kvo::KUtil

namespace Kvo::StringExtensions {

// 16-, 32- and 64-bit integers by the cell rules; 0 when the text does not parse (a value
// out of the type's range does not parse).
std::int16_t ToShort(std::string_view str);
std::int32_t ToInt(std::string_view str);
std::int64_t ToLong(std::string_view str);

}  // namespace Kvo::StringExtensions
