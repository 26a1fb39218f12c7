// Random values of KUtil, all drawn from the engine's random source so that a
// seeded run repeats.
#pragma once

#include "engine/core/Random.h"
#include "engine/math/Math.h"

#include <algorithm>
#include <span>
#include <utility>
#include <vector>

namespace Kvo::KUtil {

// min when min == max; otherwise a value in [min, max).
int RandomRange(int min, int max);
// min when min == max; otherwise a value in [min, max].
float RandomRange(float min, float max);
// A value in [0, 1].
float RandomRange();
// Fills the array with RandomRange(min, max).
void RandomValues(std::span<float> recordTime, float min, float max);

// Each component (r - 0.5) * size with r in [0, 1].
Engine::Vector3 RandomVector3(float size);
// center + a random offset within the box of that size (all three axes).
Engine::Vector3 RandomRange(const Engine::Vector3& center, const Engine::Vector3& size);
Engine::Vector3 RandomVectorXZ(const Engine::Vector3& center, const Engine::Vector3& size);
// (r - 0.5) * size on x and z, y = 0, normalised when asked.
Engine::Vector3 RandomVectorXZ(float size_x, float size_z, bool normalize);
Engine::Vector3 RandomVectorXZ(float size, bool normalize);
// center + a random offset on x and z.
Engine::Vector3 RandomRange(const Engine::Vector3& center, float size_x, float size_z);
Engine::Vector3 RandomVectorXZ(const Engine::Vector3& center, float size_x, float size_z);
Engine::Vector3 RandomVectorXZ(const Engine::Vector3& center, float size);

// True with a chance of rate in 100.
bool RandomRate(int rate);
// True with a chance of rate (0 to 1).
bool RandomRate(float rate);

// Fisher-Yates from the end: every order equally likely.
template <typename T>
void Shuffle(std::vector<T>& list) {
    for (int n = static_cast<int>(list.size()); n >= 2; --n) {
        int k = Engine::Random::Range(0, n);
        std::swap(list[static_cast<std::size_t>(n - 1)], list[static_cast<std::size_t>(k)]);
    }
}

// count - 1 swaps of two random positions among the first arrayLen elements.
// arrayLen beyond the array's size is limited to it.
template <typename T>
void Shuffle(std::span<T> array, int arrayLen, int count) {
    int length = std::clamp(arrayLen, 0, static_cast<int>(array.size()));
    if (length < 2) return;
    for (int i = 0; i < count - 1; ++i) {
        int a = Engine::Random::Range(0, length);
        int b = Engine::Random::Range(0, length);
        std::swap(array[static_cast<std::size_t>(a)], array[static_cast<std::size_t>(b)]);
    }
}

template <typename T>
void Shuffle(std::span<T> array, int count) {
    Shuffle(array, static_cast<int>(array.size()), count);
}

// 2 x length - 1 random swaps.
template <typename T>
void Shuffle(std::span<T> array) {
    Shuffle(array, static_cast<int>(array.size()), 2 * static_cast<int>(array.size()));
}

template <typename T, std::size_t N>
void Shuffle(T (&array)[N]) {
    Shuffle(std::span<T>(array));
}

}  // namespace Kvo::KUtil
