#include "framework/util/Matrix4x4Extensions.h"

#include <cmath>

namespace Kvo::Matrix4x4Extensions {

namespace {
// (row, column) from 1, over GLM's column-major storage.
float& At(Engine::Matrix4x4& m, int row, int column) { return m[column - 1][row - 1]; }

// The rotation block of one axis: (a, a) = (b, b) = cos, (a, b) = sin, (b, a) = -sin;
// every other element is left as it is.
void SetAxisBlock(Engine::Matrix4x4& m, int a, int b, float theta) {
    const float c = std::cos(theta);
    const float s = std::sin(theta);
    At(m, a, a) = c;
    At(m, a, b) = s;
    At(m, b, a) = -s;
    At(m, b, b) = c;
}
}  // namespace

void Rotation(Engine::Matrix4x4& p, const Engine::Vector3& vecDir, float angle) {
    Engine::Vector3 a = Engine::Math::Normalize(vecDir);
    float c = std::cos(angle);
    float s = std::sin(angle);
    float k = 1.0f - c;
    p = Engine::Matrix4x4(0.0f);
    At(p, 1, 1) = c + k * a.x * a.x;
    At(p, 1, 2) = k * a.x * a.y - s * a.z;
    At(p, 1, 3) = k * a.x * a.z + s * a.y;
    At(p, 2, 1) = k * a.x * a.y + s * a.z;
    At(p, 2, 2) = c + k * a.y * a.y;
    At(p, 2, 3) = k * a.y * a.z - s * a.x;
    At(p, 3, 1) = k * a.x * a.z - s * a.y;
    At(p, 3, 2) = k * a.y * a.z + s * a.x;
    At(p, 3, 3) = c + k * a.z * a.z;
    At(p, 4, 4) = 1.0f;
}

void Translation(Engine::Matrix4x4& p, const Engine::Vector3& loc) {
    p = Engine::Matrix4x4(1.0f);
    At(p, 4, 1) = loc.x;
    At(p, 4, 2) = loc.y;
    At(p, 4, 3) = loc.z;
}

Engine::Vector3 GetLoc(const Engine::Matrix4x4& p) { return {p[0][3], p[1][3], p[2][3]}; }

void XRotation(Engine::Matrix4x4& p, float theta) { SetAxisBlock(p, 2, 3, theta); }

void YRotation(Engine::Matrix4x4& p, float theta) {
    p = Engine::Matrix4x4(1.0f);
    // The sine's sign sits the other way round for Y: (3, 1) holds +sin, (1, 3) -sin.
    SetAxisBlock(p, 3, 1, theta);
}

void ZRotation(Engine::Matrix4x4& p, float theta) { SetAxisBlock(p, 1, 2, theta); }

void MakeIdent(Engine::Matrix4x4& p) { p = Engine::Matrix4x4(1.0f); }

}  // namespace Kvo::Matrix4x4Extensions
