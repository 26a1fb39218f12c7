// Colour packing of KUtil: 0xRRGGBB integers to and from engine colours.
#pragma once

#include "engine/math/Math.h"

namespace Kvo::KUtil {

// Red from bits 16-23, green 8-15, blue 0-7, each / 255; alpha 1. Higher bits are ignored.
Engine::Color IntToColor(int c);
// The same channels as bytes, alpha 255.
Engine::Color32 IntToColor32(int c);
// red * 65536 + green * 256 + blue; alpha is not packed.
int ColorToInt(const Engine::Color32& c);
// Channels limited to [0, 1], scaled by 255 and rounded to nearest, halves to even.
int ColorToInt(const Engine::Color& c);

}  // namespace Kvo::KUtil
