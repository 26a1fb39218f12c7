// 4x4 matrix builders in the row-vector convention (v' = v * M, translation in the
// fourth row). Engine matrices are column-vector; these results are their transposes
// and must not be mixed with Engine::Math::TRS products without transposing.
// Elements below are named (row, column) from 1; in GLM storage that is m[column-1][row-1].
#pragma once

#include "engine/math/Math.h"

namespace Kvo::Matrix4x4Extensions {

// Rows (c + kx^2, kxy - sz, kxz + sy), (kxy + sz, c + ky^2, kyz - sx),
// (kxz - sy, kyz + sx, c + kz^2) for the normalised axis, with c = cos, s = sin,
// k = 1 - c of `angle` in radians; fourth row and column 0 but (4, 4) = 1.
void Rotation(Engine::Matrix4x4& p, const Engine::Vector3& vecDir, float angle);
// The identity with `loc` in (4, 1), (4, 2), (4, 3).
void Translation(Engine::Matrix4x4& p, const Engine::Vector3& loc);
// (4, 1), (4, 2), (4, 3).
Engine::Vector3 GetLoc(const Engine::Matrix4x4& p);
// Sets only (2, 2) = cos, (2, 3) = sin, (3, 2) = -sin, (3, 3) = cos; the rest is kept.
void XRotation(Engine::Matrix4x4& p, float theta);
// The identity, then (1, 1) = cos, (1, 3) = -sin, (3, 1) = sin, (3, 3) = cos.
void YRotation(Engine::Matrix4x4& p, float theta);
// Sets only (1, 1) = cos, (1, 2) = sin, (2, 1) = -sin, (2, 2) = cos; the rest is kept.
void ZRotation(Engine::Matrix4x4& p, float theta);
// p becomes the identity.
void MakeIdent(Engine::Matrix4x4& p);

}  // namespace Kvo::Matrix4x4Extensions
