#include "framework/util/Matrix4x4Extensions.h"

#include <cmath>

namespace Kvo::Matrix4x4Extensions {

namespace {
// (row, column) from 1, over GLM's column-major storage.
float& At(Engine::Matrix4x4& m, int row, int column) { return m[column - 1][row - 1]; }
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

void XRotation(Engine::Matrix4x4& p, float theta) {
    float c = std::cos(theta);
    float s = std::sin(theta);
    At(p, 2, 2) = c;
    At(p, 2, 3) = s;
    At(p, 3, 2) = -s;
    At(p, 3, 3) = c;
}

void YRotation(Engine::Matrix4x4& p, float theta) {
    float c = std::cos(theta);
    float s = std::sin(theta);
    p = Engine::Matrix4x4(1.0f);
    At(p, 1, 1) = c;
    At(p, 1, 3) = -s;
    At(p, 3, 1) = s;
    At(p, 3, 3) = c;
}

void ZRotation(Engine::Matrix4x4& p, float theta) {
    float c = std::cos(theta);
    float s = std::sin(theta);
    At(p, 1, 1) = c;
    At(p, 1, 2) = s;
    At(p, 2, 1) = -s;
    At(p, 2, 2) = c;
}

void MakeIdent(Engine::Matrix4x4& p) { p = Engine::Matrix4x4(1.0f); }

}  // namespace Kvo::Matrix4x4Extensions
