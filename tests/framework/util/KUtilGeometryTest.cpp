#include "framework/util/KUtilColor.h"
#include "framework/util/KUtilGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

namespace U = Kvo::KUtil;
namespace M = Engine::Math;
using Engine::Vector3;

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(KUtilGeometry, DistancesAndDirections) {
    EXPECT_FLOAT_EQ(U::DistanceXZ({0, 5, 0}, {3, -7, 4}), 5.0f);
    EXPECT_FLOAT_EQ(U::DistanceXZSquare({0, 5, 0}, {3, -7, 4}), 25.0f);
    EXPECT_FLOAT_EQ(U::Distance2d({1, 1}, {4, 5}), 5.0f);
    ExpectNear(U::MakeDirection({1, 1, 1}, {1, 4, 5}, false), {0, 3, 4});
    ExpectNear(U::MakeDirection({1, 1, 1}, {1, 4, 5}, true), {0, 0.6f, 0.8f});
    ExpectNear(U::MakeDirectionXZ({1, 1, 1}, {4, 9, 5}, true), {0.6f, 0, 0.8f});
    ExpectNear(U::MakeDirectionXZ({3, 9, 4}, false), {3, 0, 4});
    // Too short to normalise gives zero rather than NaN.
    ExpectNear(U::MakeDirection({1, 1, 1}, {1, 1, 1.000001f}, true), {0, 0, 0});
}

TEST(KUtilGeometry, DistanceToLineTakesTheSmallerEndProjection) {
    EXPECT_FLOAT_EQ(U::DistanceToLine({0, 0, 0}, {10, 0, 0}, {3, 5, 0}), 3.0f);
    EXPECT_FLOAT_EQ(U::DistanceToLine({0, 0, 0}, {10, 0, 0}, {8, 5, 0}), 2.0f);
}

TEST(KUtilGeometry, SphereCollision) {
    float t = -1;
    // Overlapping now.
    EXPECT_TRUE(U::SphereCollisionDetect({0, 0, 0}, {0, 0, 0}, 1, {0, 0, 0}, {1.5f, 0, 0}, 1, t));
    EXPECT_EQ(t, 0.0f);
    // Head-on at closing speed 2 from a gap of 10 - 2: contact after 4.
    t = -1;
    EXPECT_TRUE(U::SphereCollisionDetect({1, 0, 0}, {0, 0, 0}, 1, {-1, 0, 0}, {10, 0, 0}, 1, t));
    EXPECT_FLOAT_EQ(t, 4.0f);
    // Moving apart, standing still relative to each other, and passing wide all miss.
    t = -1;
    EXPECT_FALSE(U::SphereCollisionDetect({-1, 0, 0}, {0, 0, 0}, 1, {1, 0, 0}, {10, 0, 0}, 1, t));
    EXPECT_FALSE(U::SphereCollisionDetect({1, 0, 0}, {0, 0, 0}, 1, {1, 0, 0}, {10, 0, 0}, 1, t));
    EXPECT_FALSE(U::SphereCollisionDetect({1, 0, 0}, {0, 0, 0}, 1, {0, 0, 0}, {10, 5, 0}, 1, t));
    EXPECT_EQ(t, -1.0f);
}

TEST(KUtilGeometry, AnglesAndDirections) {
    ExpectNear(U::AngleToDirection(0), {0, 0, 1});
    ExpectNear(U::AngleToDirection(90), {1, 0, 0});
    ExpectNear(U::AngleToDirection(0, -90), {0, 1, 0});  // negative pitch looks up

    Engine::Vector2 e = U::VectorToEuler({1, 0, 0});
    EXPECT_NEAR(e.x, 90.0f, 1e-4f);
    EXPECT_NEAR(e.y, 90.0f, 1e-4f);
    e = U::VectorToEuler({-1, 1, 0});
    EXPECT_NEAR(e.x, 270.0f, 1e-4f);
    EXPECT_NEAR(e.y, 45.0f, 1e-4f);

    EXPECT_NEAR(U::Angle({1, 0, 0}, {0, 0, 5}), 90.0f, 1e-4f);
    EXPECT_NEAR(U::Angle({-1, 1, 0}), 135.0f, 1e-4f);
    EXPECT_EQ(U::Angle({0, 0, 0}, {1, 0, 0}), 0.0f);

    struct Case {
        Vector3 to;
        float degrees;
    };
    const Case cases[] = {{{0, 1, 0}, 0}, {{-1, 0, 0}, 90}, {{0, -1, 0}, 180}, {{1, 0, 0}, 270}, {{1, 1, 0}, 315}};
    for (const Case& c : cases) {
        float a = U::Angle360({2, 2, 0}, Vector3{2, 2, 0} + c.to);
        EXPECT_GE(a, 0.0f);
        EXPECT_LT(a, 360.0f);
        EXPECT_NEAR(a, c.degrees, 1e-3f) << c.to.x << "," << c.to.y;
    }
}

TEST(KUtilGeometry, UniformScaleAndProducts) {
    ExpectNear(U::Times({1, 2, 3}, {4, 5, 6}), {4, 10, 18});
    EXPECT_TRUE(U::IsUniform({2, 2.000001f, 2}));
    EXPECT_FALSE(U::IsUniform({2, 2, 2.1f}));
}

TEST(KUtilGeometry, TransformsRoundTrip) {
    Engine::Quaternion r = M::Euler(30, 45, 60);
    Vector3 origin{1, 2, 3};
    Vector3 local{4, -5, 6};
    Vector3 world = U::TransformPoint(origin, r, local);
    ExpectNear(world, origin + r * local);
    ExpectNear(U::InverseTransformPoint(origin, r, world), local, 1e-4f);
    ExpectNear(U::InverseTransformDirection(U::TransformDirection(local, r), r), local, 1e-4f);
    Engine::Quaternion q = M::Euler(0, 90, 0);
    EXPECT_TRUE(M::Approximately(U::InverseTransformQuaternion(r, U::TransformQuaternion(r, q)), q));
}

TEST(KUtilGeometry, RotationAndPositionFromAnEngineMatrix) {
    Engine::Quaternion r = M::Euler(10, 120, -35);
    Engine::Matrix4x4 m = M::TRS({7, 8, 9}, r, {1, 1, 1});
    EXPECT_TRUE(M::Approximately(U::QuaternionFromMatrix(m), r, 1e-5f));
    ExpectNear(U::PositionFromMatrix(m), {7, 8, 9});
}

TEST(KUtilColor, PackingRoundTrips) {
    for (int c : {0, 0xFFFFFF, 0x123456, 0x00FF00, 0xABCDEF, 0x010203}) {
        Engine::Color color = U::IntToColor(c);
        EXPECT_EQ(color.a, 1.0f);
        EXPECT_EQ(U::ColorToInt(color), c) << std::hex << c;
        Engine::Color32 bytes = U::IntToColor32(c);
        EXPECT_EQ(bytes.a, 255);
        EXPECT_EQ(U::ColorToInt(bytes), c) << std::hex << c;
    }
    Engine::Color32 c32 = U::IntToColor32(0x7F8081);
    EXPECT_EQ(c32.r, 0x7F);
    EXPECT_EQ(c32.g, 0x80);
    EXPECT_EQ(c32.b, 0x81);
    // Channels beyond [0, 1] are limited; 0.5 * 255 = 127.5 rounds to the even 128.
    EXPECT_EQ(U::ColorToInt(Engine::Color{2.0f, -1.0f, 0.5f}), 0xFF0080);
}

}  // namespace
