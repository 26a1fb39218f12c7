/*
 * Converts between packed integers and colours by shifting channels out and multiplying them back
 * into place; 0xFF8000 splits into 255, 128 and 0.
 */
#include "framework/util/KUtilColor.h"

#include <algorithm>
#include <cmath>

namespace Kvo::KUtil {

namespace {
// Masking after the shift also drops the sign bits that a negative int brings down.
int Channel(int c, int shift) { return (c >> shift) & 0xFF; }

int ToByte(float v) {
    // nearbyint follows the default rounding mode: nearest, ties to even.
    return static_cast<int>(std::nearbyint(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
}  // namespace

Engine::Color IntToColor(int c) {
    return {static_cast<float>(Channel(c, 16)) / 255.0f, static_cast<float>(Channel(c, 8)) / 255.0f,
            static_cast<float>(Channel(c, 0)) / 255.0f, 1.0f};
}

Engine::Color32 IntToColor32(int c) {
    return {static_cast<std::uint8_t>(Channel(c, 16)), static_cast<std::uint8_t>(Channel(c, 8)),
            static_cast<std::uint8_t>(Channel(c, 0)), 255};
}

int ColorToInt(const Engine::Color32& c) { return c.r * 65536 + c.g * 256 + c.b; }

// A channel of 0.5 scales to 127.5 and packs as 128.
int ColorToInt(const Engine::Color& c) { return ToByte(c.r) * 65536 + ToByte(c.g) * 256 + ToByte(c.b); }

}  // namespace Kvo::KUtil
