// The engine's uniform random source: one seedable generator shared by game code
// on the main thread (a second thread gets its own generator, seeded from the first).
#pragma once

#include <cstdint>

namespace Engine {

class Random {
public:
    // Uniform integer in [min, max); returns min when max <= min.
    static int Range(int min, int max);
    // Uniform float in [min, max] (both ends reachable); the bounds may come in either order.
    static float Range(float min, float max);
    // Uniform float in [0, 1].
    static float Value();
    static void InitState(std::uint64_t seed);
};

}  // namespace Engine
