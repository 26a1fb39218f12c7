#include "framework/util/KUtilRandom.h"

namespace Kvo::KUtil {

using Engine::Vector3;

int RandomRange(int min, int max) {
    if (min == max) return min;
    return Engine::Random::Range(min, max);
}

float RandomRange(float min, float max) {
    if (min == max) return min;
    return Engine::Random::Range(min, max);
}

float RandomRange() { return Engine::Random::Range(0.0f, 1.0f); }

void RandomValues(std::span<float> recordTime, float min, float max) {
    for (float& value : recordTime) value = RandomRange(min, max);
}

namespace {
float Offset(float size) { return (RandomRange() - 0.5f) * size; }

Vector3 OffsetXZ(float size_x, float size_z) { return {Offset(size_x), 0.0f, Offset(size_z)}; }
}  // namespace

Vector3 RandomVector3(float size) {
    float x = Offset(size);
    float y = Offset(size);
    float z = Offset(size);
    return {x, y, z};
}

Vector3 RandomRange(const Vector3& center, const Vector3& size) {
    float x = Offset(size.x);
    float y = Offset(size.y);
    float z = Offset(size.z);
    return center + Vector3{x, y, z};
}

Vector3 RandomVectorXZ(const Vector3& center, const Vector3& size) { return RandomRange(center, size); }

Vector3 RandomVectorXZ(float size_x, float size_z, bool normalize) {
    Vector3 v = OffsetXZ(size_x, size_z);
    return normalize ? Engine::Math::Normalize(v) : v;
}

Vector3 RandomVectorXZ(float size, bool normalize) { return RandomVectorXZ(size, size, normalize); }

Vector3 RandomRange(const Vector3& center, float size_x, float size_z) { return center + OffsetXZ(size_x, size_z); }

Vector3 RandomVectorXZ(const Vector3& center, float size_x, float size_z) {
    return RandomRange(center, size_x, size_z);
}

Vector3 RandomVectorXZ(const Vector3& center, float size) { return RandomRange(center, size, size); }

bool RandomRate(int rate) { return RandomRange(0, 100) < rate; }

bool RandomRate(float rate) { return RandomRange(0.0f, 1.0f) < rate; }

}  // namespace Kvo::KUtil
