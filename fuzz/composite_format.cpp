// libFuzzer target: composite format strings. The input is the format; when it is long
// enough its last sixteen bytes also give an integer and a double argument, so that the
// numeric formats meet every magnitude and NaN. Formatting must succeed or fail with
// Kvo::FormatError.
#include "framework/base/KFormat.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::int64_t whole = -12345;
    double real = 3.14159;
    if (size >= 16) {
        std::memcpy(&whole, data + size - 16, sizeof whole);
        std::memcpy(&real, data + size - 8, sizeof real);
    }
    const std::string_view format(reinterpret_cast<const char*>(data), size);
    const Kvo::KDateTime date{2026, 12, 23, 9, 5, 7, 42};
    try {
        (void)Kvo::Format(format, whole, real, std::string("공룡 {x}"), 'c', true, 1e20f,
                          std::numeric_limits<std::uint64_t>::max(), date, -0.0);
    } catch (const Kvo::FormatError&) {
    }
    return 0;
}
