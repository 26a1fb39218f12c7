#include "engine/core/Random.h"

#include <atomic>
#include <random>

namespace Engine {

namespace {
std::atomic<std::uint64_t> g_seed{0x5DEECE66DULL};
std::atomic<std::uint64_t> g_generation{0};

// Reseeding bumps the generation, so every thread's generator starts over from the new seed.
std::mt19937_64& Generator() {
    thread_local std::mt19937_64 generator;
    thread_local std::uint64_t generation = ~0ULL;
    std::uint64_t current = g_generation.load(std::memory_order_acquire);
    if (generation != current) {
        generation = current;
        generator.seed(g_seed.load(std::memory_order_relaxed));
    }
    return generator;
}
}  // namespace

int Random::Range(int min, int max) {
    if (max <= min) return min;
    std::uniform_int_distribution<int> d(min, max - 1);
    return d(Generator());
}

float Random::Value() {
    // 24 random bits over [0, 2^24] inclusive, so that 1 is reachable.
    std::uniform_int_distribution<std::uint32_t> d(0, 1u << 24);
    return static_cast<float>(d(Generator())) / static_cast<float>(1u << 24);
}

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

void Random::InitState(std::uint64_t seed) {
    g_seed.store(seed, std::memory_order_relaxed);
    g_generation.fetch_add(1, std::memory_order_release);
}

}  // namespace Engine
