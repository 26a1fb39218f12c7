#include "framework/util/KUtilInterpolation.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

namespace U = Kvo::KUtil;

TEST(KUtilInterpolation, LerpAndInverseLerpAreNotLimited) {
    EXPECT_FLOAT_EQ(U::Lerp(10, 20, 1.5f), 25.0f);
    EXPECT_FLOAT_EQ(U::Lerp(10, 20, -0.5f), 5.0f);
    EXPECT_FLOAT_EQ(U::InverseLerp(10, 20, 25), 1.5f);
    EXPECT_FLOAT_EQ(U::InverseLerp(10, 20, 5), -0.5f);
    EXPECT_EQ(U::InverseLerp(3, 3, 7), 0.0f);
}

TEST(KUtilInterpolation, SmoothCurves) {
    EXPECT_NEAR(U::SmoothLerp2(0), 0.0f, 1e-6f);
    EXPECT_NEAR(U::SmoothLerp2(0.5f), 0.5f, 1e-6f);
    EXPECT_NEAR(U::SmoothLerp2(1), 1.0f, 1e-6f);
    // sin(90 t) in radians, limited: sin(90 * 0.01) = sin(0.9); sin(90 * 0.04) = sin(3.6) < 0.
    EXPECT_NEAR(U::SmoothLerp(0.01f), 0.78332691f, 1e-5f);
    EXPECT_EQ(U::SmoothLerp(0.04f), 0.0f);
    EXPECT_NEAR(U::Sin01(0), 0.5f, 1e-6f);
    EXPECT_NEAR(U::Sin01(1.5707964f), 1.0f, 1e-6f);
}

TEST(KUtilInterpolation, FramesAndTime) {
    EXPECT_FLOAT_EQ(U::FrameToTime(45), 1.5f);
    EXPECT_FLOAT_EQ(U::FrameToTime(30, 60.0f), 0.5f);
    EXPECT_EQ(U::TimeToFrame(1.0f / 30.0f * 2.9f), 2);
    EXPECT_EQ(U::TimeToFrame(-0.05f), -1);  // toward zero, not down
    EXPECT_EQ(U::TimeToFrame(0.99f, 10.0f), 9);
    EXPECT_TRUE(U::InRangeFrame(3, 5, 3));
    EXPECT_TRUE(U::InRangeFrame(3, 5, 5));
    EXPECT_FALSE(U::InRangeFrame(3, 5, 6));
}

TEST(KUtilInterpolation, IncrementTowardTarget) {
    EXPECT_FLOAT_EQ(U::IncrementValueTowardTarget(0, 2, 0.5f, 10), 1.0f);
    EXPECT_FLOAT_EQ(U::IncrementValueTowardTarget(0, 2, 0.5f, 0.5f), 0.5f);
    EXPECT_FLOAT_EQ(U::IncrementValueTowardTarget(10, 2, 0.5f, 0), 9.0f);
    EXPECT_FLOAT_EQ(U::IncrementValueTowardTarget(4, 100, 1, 4), 4.0f);

    Engine::Vector3 v = U::IncrementVectorLengthTowardTargetLength({3, 0, 4}, 1, 1, 10);
    EXPECT_NEAR(Engine::Math::Magnitude(v), 6.0f, 1e-5f);
    EXPECT_NEAR(v.x / v.z, 0.75f, 1e-6f);
    v = U::IncrementVectorLengthTowardTargetLength({3, 0, 4}, 10, 1, 2);
    EXPECT_NEAR(Engine::Math::Magnitude(v), 2.0f, 1e-5f);
}

TEST(KUtilInterpolation, GetMaxSkipsTheCheckedPosition) {
    std::vector<float> values{1, 7, 3, 7};
    int index = -1;
    EXPECT_EQ(U::GetMax(values, index, -1), 7.0f);
    EXPECT_EQ(index, 1);  // the first of equal maxima
    EXPECT_EQ(U::GetMax(values, index, 1), 7.0f);
    EXPECT_EQ(index, 3);
    std::vector<float> none{-1, 0, -3};
    index = 2;
    EXPECT_EQ(U::GetMax(none, index, -1), 0.0f);
    EXPECT_EQ(index, 0);
}

TEST(KUtilInterpolation, AngleCorrections) {
    struct Case {
        float in, restrict, inner;
    };
    // One correction step only: -900 stays below -360.
    const Case cases[] = {{-370, -10, -10}, {370, 10, 10}, {-200, -200, 160}, {200, 200, -160},
                          {180, 180, 180},  {-900, -540, -540}, {45, 45, 45}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(U::RestrictAngle(c.in), c.restrict) << c.in;
        EXPECT_FLOAT_EQ(U::RestrictInnerAngle(c.in), c.inner) << c.in;
    }
    EXPECT_FLOAT_EQ(U::ClampAngle(370, -30, 30), 10.0f);
    EXPECT_FLOAT_EQ(U::ClampAngle(-400, -30, 30), -30.0f);
    EXPECT_FLOAT_EQ(U::ClampAngle(50, -30, 30), 30.0f);
}

TEST(KUtilInterpolation, RestrictAngleBetweenAcrossTheWrap) {
    // Arc from 150 to 210 (= -150): hi wraps below lo and is moved up by 360.
    EXPECT_FLOAT_EQ(U::RestrictAngleBetween(180, 200, -30, 30), 200.0f);
    EXPECT_FLOAT_EQ(U::RestrictAngleBetween(180, -170, -30, 30), 190.0f);
    EXPECT_FLOAT_EQ(U::RestrictAngleBetween(180, 100, -30, 30), 150.0f);
    EXPECT_FLOAT_EQ(U::RestrictAngleBetween(0, 50, -20, 20), 20.0f);
    EXPECT_FLOAT_EQ(U::RestrictAngleBetween(0, 350, -20, 20), -10.0f);
}

TEST(KUtilInterpolation, LerpAngleAimsPastTheTargetAndSnaps) {
    EXPECT_FLOAT_EQ(U::LerpAngle(0, 90, 0.1f, 1), 13.5f);
    EXPECT_FLOAT_EQ(U::LerpAngle(350, 10, 1, 0.5f), 370.0f);
    EXPECT_FLOAT_EQ(U::LerpAngle(90, 0, 0.1f, 1), 76.5f);
    EXPECT_FLOAT_EQ(U::LerpAngle(10, -350, 1, 1), 10.0f);  // already there, modulo 360
    // The limited step never overshoots: a whole step lands on the target.
    EXPECT_FLOAT_EQ(U::LerpAngle(0, 90, 5, 1), 90.0f);
    // 45 past -170 would cross 180, so the aim is mirrored to -145 and a whole step stops there.
    EXPECT_FLOAT_EQ(U::LerpAngle(0, -170, 5, 1), -145.0f);
}

}  // namespace
