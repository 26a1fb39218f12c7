/*
 * Checks the matrix and vector helpers against small hand-worked results and against the engine's
 * own math. The matrices under test keep their translation in the fourth row and act on row
 * vectors, while the engine multiplies column vectors, so most results go through TimesRow, which
 * spells the row product out element by element. Where the engine's functions are used for
 * comparison, the matrix is transposed or the angle changes sign. Matrix angles are in radians;
 * the vector rotations take degrees.
 */
#include "framework/util/Matrix4x4Extensions.h"
#include "framework/util/Vector3Extensions.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

namespace M = Engine::Math;
namespace MX = Kvo::Matrix4x4Extensions;
namespace VX = Kvo::Vector3Extensions;
using Engine::Matrix4x4;
using Engine::Vector3;

// (row, column) from 1, as the extensions name them.
float Element(const Matrix4x4& m, int row, int column) { return m[column - 1][row - 1]; }

// The row-vector product (x, y, z, 1) * m.
Vector3 TimesRow(const Vector3& v, const Matrix4x4& m) {
    // With translation (1, 2, 3), the point (10, 20, 30) gives x = 10 * 1 + 1 = 11, the last term
    // coming from row 4. The fourth component is dropped without a divide, which suits matrices
    // whose last column is 0, 0, 0, 1.
    Engine::Vector4 r(0.0f);
    for (int c = 1; c <= 4; ++c) {
        r[c - 1] = v.x * Element(m, 1, c) + v.y * Element(m, 2, c) + v.z * Element(m, 3, c) + Element(m, 4, c);
    }
    return Vector3(r);
}

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(Matrix4x4Extensions, TranslationLivesInTheFourthRow) {
    // The diagonal starts at 5 so that a leftover shows: the check that element (1, 1) is 1 fails
    // if only the fourth row is written.
    Matrix4x4 m(5.0f);
    MX::Translation(m, {1, 2, 3});
    EXPECT_EQ(Element(m, 4, 1), 1.0f);
    EXPECT_EQ(Element(m, 4, 2), 2.0f);
    EXPECT_EQ(Element(m, 4, 3), 3.0f);
    EXPECT_EQ(Element(m, 1, 4), 0.0f);
    EXPECT_EQ(Element(m, 1, 1), 1.0f);
    ExpectNear(MX::GetLoc(m), {1, 2, 3});
    ExpectNear(TimesRow({10, 20, 30}, m), {11, 22, 33});
    // The same matrix transposed is the engine's column-vector translation.
    ExpectNear(M::MultiplyPoint3x4(glm::transpose(m), {10, 20, 30}), {11, 22, 33});
}

TEST(Matrix4x4Extensions, SingleAxisRotationsWithRowVectors) {
    // XRotation and ZRotation write only part of the matrix, so x and z must start as the
    // identity.
    const float quarter = M::PI / 2;
    Matrix4x4 x(1.0f);
    MX::XRotation(x, quarter);
    ExpectNear(TimesRow({0, 1, 0}, x), {0, 0, 1});
    Matrix4x4 z(1.0f);
    MX::ZRotation(z, quarter);
    ExpectNear(TimesRow({1, 0, 0}, z), {0, 1, 0});
    Matrix4x4 y(7.0f);  // YRotation starts from the identity
    MX::YRotation(y, quarter);
    ExpectNear(TimesRow({0, 0, 1}, y), {1, 0, 0});
    // A 7 here would mean the old diagonal had survived.
    EXPECT_EQ(Element(y, 4, 4), 1.0f);
    EXPECT_EQ(Element(y, 2, 1), 0.0f);
}

TEST(Matrix4x4Extensions, PartialRotationsKeepTheOtherElements) {
    Matrix4x4 m;
    MX::Translation(m, {4, 5, 6});
    // The rotation goes into a matrix that already holds a translation; its fourth row must come
    // through untouched, as must (1, 1), which a turn about X does not use.
    MX::XRotation(m, 0.3f);
    ExpectNear(MX::GetLoc(m), {4, 5, 6});
    EXPECT_EQ(Element(m, 1, 1), 1.0f);
    MX::ZRotation(m, 0.2f);
    ExpectNear(MX::GetLoc(m), {4, 5, 6});
    // With row vectors a product applies left to right: rotate, then translate.
    Matrix4x4 r(1.0f);
    MX::ZRotation(r, M::PI / 2);
    Matrix4x4 t;
    MX::Translation(t, {1, 0, 0});
    // Rotating first takes (1, 0, 0) to (0, 1, 0), then adding 1 to x gives (1, 1, 0). The other
    // order moves it to (2, 0, 0) first and then turns it to (0, 2, 0).
    ExpectNear(TimesRow({1, 0, 0}, r * t), {1, 1, 0});
    ExpectNear(TimesRow({1, 0, 0}, t * r), {0, 2, 0});
}

TEST(Matrix4x4Extensions, AxisRotationMatchesTheTabledRows) {
    Matrix4x4 m(3.0f);
    const float angle = 0.7f;
    MX::Rotation(m, {0, 0, 2}, angle);  // the axis is normalised
    const float c = std::cos(angle), s = std::sin(angle);
    EXPECT_NEAR(Element(m, 1, 1), c, 1e-6f);
    EXPECT_NEAR(Element(m, 1, 2), -s, 1e-6f);
    EXPECT_NEAR(Element(m, 2, 1), s, 1e-6f);
    EXPECT_NEAR(Element(m, 3, 3), 1.0f, 1e-6f);
    EXPECT_EQ(Element(m, 4, 1), 0.0f);
    EXPECT_EQ(Element(m, 1, 4), 0.0f);
    EXPECT_EQ(Element(m, 4, 4), 1.0f);
    // Its rows are the engine's column-vector rotation, so with row vectors it turns the other way.
    Vector3 v{0.3f, -1.2f, 0.5f};
    Vector3 axis = M::Normalize(Vector3{1, 2, 3});
    MX::Rotation(m, {1, 2, 3}, angle);
    // The same matrix is read both ways. Using it with row vectors amounts to transposing it, and
    // the transpose of a rotation is its inverse, hence the minus sign. AngleAxis takes degrees,
    // so the radians are converted.
    ExpectNear(TimesRow(v, m), M::AngleAxis(-angle * M::Rad2Deg, axis) * v, 1e-5f);
    ExpectNear(M::MultiplyVector(m, v), M::AngleAxis(angle * M::Rad2Deg, axis) * v, 1e-5f);
}

TEST(Matrix4x4Extensions, MakeIdentChangesTheCallersMatrix) {
    Matrix4x4 m(9.0f);
    MX::MakeIdent(m);
    EXPECT_EQ(m, Matrix4x4(1.0f));
}

TEST(Vector3Extensions, RotationsAndProducts) {
    ExpectNear(VX::RotateX({0, 1, 0}, 90), {0, 0, 1});
    ExpectNear(VX::RotateY({0, 0, 1}, 90), {1, 0, 0});
    ExpectNear(VX::RotateZ({1, 0, 0}, 90), {0, 1, 0});
    EXPECT_TRUE(M::Approximately(VX::ToQuaternion({10, 20, 30}), M::Euler(10, 20, 30)));
    EXPECT_FLOAT_EQ(VX::Distance({1, 1, 1}, {1, 4, 5}), 5.0f);
    EXPECT_FLOAT_EQ(VX::GetLens({0, 3, 4}), 5.0f);
    // Pow is expected to be the cross product, X by Y giving Z. A power of each component would
    // give (1, 0, 1).
    ExpectNear(VX::Pow({1, 0, 0}, {0, 1, 0}), {0, 0, 1});
}

TEST(Vector3Extensions, GetRotationAngle) {
    struct Case {
        Vector3 v;
        float x, y;
    };
    const float q = M::PI / 2;
    const Case cases[] = {
        {{0, 0, 1}, 0, 0},
        {{0, 0, -1}, 0, M::PI},
        {{0, 1, 0}, -q, 0},  // up gives a negative pitch
        {{0, -1, 0}, q, 0},
        {{0, 0.70710677f, 0.70710677f}, -q / 2, 0},
    };
    for (const Case& c : cases) {
        // Most expected angles are 0, so both outputs start at 99 to show that the call really
        // writes them, even for a vector straight up or down.
        float x = 99, y = 99;
        VX::GetRotationAngle(c.v, x, y);
        EXPECT_NEAR(x, c.x, 1e-4f) << c.v.x << "," << c.v.y << "," << c.v.z;
        EXPECT_NEAR(y, c.y, 1e-4f) << c.v.x << "," << c.v.y << "," << c.v.z;
    }
}

}  // namespace
