/*
 * Checks the easing curves at fixed rates, then their behaviour at the edges: rates outside 0 to
 * 1, unknown types, the two tuning parameters and the joins of the bounce. One table of expected
 * values drives both the accuracy test and the limit test, so a curve added there is covered by
 * both. The last two arguments of each call are the tuning values X and Y; 1 and 0 leave a curve
 * in its plain form, which is what the table assumes.
 */
#include "framework/util/KUtilEase.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

using Kvo::eEaseCurveType;
using Kvo::KUtil::GetEaseCurveInverseValue;
using Kvo::KUtil::GetEaseCurveValue;

// Three inner points tell the curves apart; the ends are left out because every curve is checked
// there for 0 and 1.
struct CurvePoints {
    eEaseCurveType type;
    std::array<float, 3> at;  // values at rates 0.25, 0.5, 0.75
};

// Reference values computed independently in double precision from the textbook curves.
const CurvePoints kCurves[] = {
    {eEaseCurveType::EaseInSine, {0.07612047f, 0.2928932f, 0.6173166f}},
    {eEaseCurveType::EaseOutSine, {0.3826834f, 0.7071068f, 0.9238795f}},
    {eEaseCurveType::EaseInOutSine, {0.1464466f, 0.5f, 0.8535534f}},
    {eEaseCurveType::EaseInQuad, {0.0625f, 0.25f, 0.5625f}},
    {eEaseCurveType::EaseOutQuad, {0.4375f, 0.75f, 0.9375f}},
    {eEaseCurveType::EaseInOutQuad, {0.125f, 0.5f, 0.875f}},
    {eEaseCurveType::EaseInCubic, {0.015625f, 0.125f, 0.421875f}},
    {eEaseCurveType::EaseOutCubic, {0.578125f, 0.875f, 0.984375f}},
    {eEaseCurveType::EaseInOutCubic, {0.0625f, 0.5f, 0.9375f}},
    {eEaseCurveType::EaseInQuart, {0.00390625f, 0.0625f, 0.3164062f}},
    {eEaseCurveType::EaseOutQuart, {0.6835938f, 0.9375f, 0.9960938f}},
    {eEaseCurveType::EaseInOutQuart, {0.03125f, 0.5f, 0.96875f}},
    {eEaseCurveType::EaseInQuint, {0.0009765625f, 0.03125f, 0.2373047f}},
    {eEaseCurveType::EaseOutQuint, {0.7626953f, 0.96875f, 0.9990234f}},
    {eEaseCurveType::EaseInOutQuint, {0.015625f, 0.5f, 0.984375f}},
    {eEaseCurveType::EaseInExpo, {0.005524272f, 0.03125f, 0.1767767f}},
    {eEaseCurveType::EaseOutExpo, {0.8232233f, 0.96875f, 0.9944757f}},
    {eEaseCurveType::EaseInOutExpo, {0.015625f, 0.5f, 0.984375f}},
    {eEaseCurveType::EaseInCirc, {0.03175416f, 0.1339746f, 0.3385622f}},
    {eEaseCurveType::EaseOutCirc, {0.6614378f, 0.8660254f, 0.9682458f}},
    {eEaseCurveType::EaseInOutCirc, {0.0669873f, 0.5f, 0.9330127f}},
    {eEaseCurveType::EaseInBack, {-0.06413656f, -0.0876975f, 0.1825903f}},
    {eEaseCurveType::EaseOutBack, {0.8174097f, 1.087697f, 1.064137f}},
    {eEaseCurveType::EaseInOutBack, {-0.09968184f, 0.5f, 1.099682f}},
    {eEaseCurveType::EaseInElastic, {-0.005524272f, -0.015625f, 0.08838835f}},
    {eEaseCurveType::EaseOutElastic, {0.9116117f, 1.015625f, 1.005524f}},
    {eEaseCurveType::EaseInOutElastic, {0.01196944f, 0.5f, 0.9880306f}},
    {eEaseCurveType::EaseInBounce, {0.02734375f, 0.234375f, 0.5273438f}},
    {eEaseCurveType::EaseOutBounce, {0.4726562f, 0.765625f, 0.9726562f}},
    {eEaseCurveType::EaseInOutBounce, {0.1171875f, 0.5f, 0.8828125f}},
};

TEST(KUtilEase, EveryCurveMatchesItsReferenceValues) {
    // Max doubles as the number of curves, so adding a type without a row in the table stops the
    // test here.
    ASSERT_EQ(std::size(kCurves), static_cast<std::size_t>(eEaseCurveType::Max));
    const float rates[] = {0.25f, 0.5f, 0.75f};
    for (const CurvePoints& c : kCurves) {
        // The type's number is added to any failure message, since the checks inside the loop do
        // not name the curve.
        SCOPED_TRACE(static_cast<int>(c.type));
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_NEAR(GetEaseCurveValue(c.type, rates[i], 1.0f, 0.0f), c.at[i], 2e-6f) << "rate " << rates[i];
        }
        EXPECT_NEAR(GetEaseCurveValue(c.type, 0.0f, 1.0f, 0.0f), 0.0f, 1e-6f);
        EXPECT_NEAR(GetEaseCurveValue(c.type, 1.0f, 1.0f, 0.0f), 1.0f, 1e-6f);
        // The inverse is one minus the value at the same rate, not the rate that would produce a
        // value. For EaseInQuad at 0.25 it is 1 - 0.0625 = 0.9375.
        EXPECT_FLOAT_EQ(GetEaseCurveInverseValue(c.type, 0.25f, 1.0f, 0.0f),
                        1.0f - GetEaseCurveValue(c.type, 0.25f, 1.0f, 0.0f));
    }
}

TEST(KUtilEase, RatesOutsideTheUnitRangeAreLimited) {
    for (const CurvePoints& c : kCurves) {
        SCOPED_TRACE(static_cast<int>(c.type));
        // Exact equality is fair here, because a limited rate of -1 becomes 0 and then runs
        // through the same arithmetic as 0 itself.
        EXPECT_EQ(GetEaseCurveValue(c.type, -1.0f, 1.0f, 0.0f), GetEaseCurveValue(c.type, 0.0f, 1.0f, 0.0f));
        EXPECT_EQ(GetEaseCurveValue(c.type, 2.0f, 1.0f, 0.0f), GetEaseCurveValue(c.type, 1.0f, 1.0f, 0.0f));
    }
}

TEST(KUtilEase, UnknownCurveTypesBehaveAsEaseInSine) {
    // The table's 30 curves take up the values below Max, so 30 is the first value past the end;
    // 99 and -1 lie further out on either side.
    for (int type : {30, 99, -1}) {
        EXPECT_EQ(GetEaseCurveValue(static_cast<eEaseCurveType>(type), 0.3f, 1.0f, 0.0f),
                  GetEaseCurveValue(eEaseCurveType::EaseInSine, 0.3f, 1.0f, 0.0f))
            << type;
    }
}

// The bounce check uses rate 0.5, which falls in the second segment. X = 2 doubles only the
// squared term, giving about 0.03125 + 0.75 = 0.78125; had X scaled the rate instead, the rate
// would be 1 and the result 1.
TEST(KUtilEase, TuningParametersScaleAndOffset) {
    // Y is an offset except where the expo and elastic ends are exact.
    EXPECT_FLOAT_EQ(GetEaseCurveValue(eEaseCurveType::EaseInQuad, 0.0f, 1.0f, 0.3f), 0.3f);
    EXPECT_EQ(GetEaseCurveValue(eEaseCurveType::EaseInExpo, 0.0f, 1.0f, 0.3f), 0.0f);
    // Adding Y would give 1.3; the end is returned as exactly 1, so an animation with an offset
    // still finishes on its target.
    EXPECT_EQ(GetEaseCurveValue(eEaseCurveType::EaseOutExpo, 1.0f, 1.0f, 0.3f), 1.0f);
    EXPECT_EQ(GetEaseCurveValue(eEaseCurveType::EaseOutElastic, 1.0f, 2.0f, 0.3f), 1.0f);
    // X scales the value of the polynomial "in" curves and the rate of the others.
    EXPECT_FLOAT_EQ(GetEaseCurveValue(eEaseCurveType::EaseInCubic, 0.5f, 2.0f, 0.0f), 0.25f);
    // The rate is doubled to 0.5, where EaseOutQuad gives 0.75, and Y then adds 0.1. Scaling the
    // value instead would give 0.4375 * 2 + 0.1 = 0.975.
    EXPECT_FLOAT_EQ(GetEaseCurveValue(eEaseCurveType::EaseOutQuad, 0.25f, 2.0f, 0.1f), 0.85f);
    // The bounce runs on the rate itself and scales only its parabola.
    EXPECT_FLOAT_EQ(GetEaseCurveValue(eEaseCurveType::EaseOutBounce, 0.5f, 2.0f, 0.0f),
                    7.5625f * 2.0f * (0.5f - 0.54545456f) * (0.5f - 0.54545456f) + 0.75f);
}

TEST(KUtilEase, BounceSegments) {
    const auto bounce = [](float x) { return GetEaseCurveValue(eEaseCurveType::EaseOutBounce, x, 1.0f, 0.0f); };
    // Each later parabola bottoms out at its tabled height...
    EXPECT_NEAR(bounce(0.54545456f), 0.75f, 1e-6f);
    EXPECT_NEAR(bounce(0.8181818f), 0.9375f, 1e-6f);
    EXPECT_NEAR(bounce(0.95454544f), 0.984375f, 1e-6f);
    // ...and the curve touches 1 on both sides of every boundary.
    for (float boundary : {0.36363637f, 0.72727275f, 0.90909093f}) {
        // At 0.36363637 the first parabola gives 7.5625 * 0.3636 squared, about 1, and the second
        // gives 7.5625 * 0.1818 squared + 0.75, also about 1. The step down to the next smaller
        // float tests the segment on the left of the boundary.
        EXPECT_NEAR(bounce(boundary), 1.0f, 1e-5f) << boundary;
        EXPECT_NEAR(bounce(std::nextafter(boundary, 0.0f)), 1.0f, 1e-5f) << boundary;
    }
    // The third boundary is compared in double precision: the float nearest 2.5 / 2.75
    // lies above it and so is in the last segment, the float below it in the third.
    const float third = 2.5f / 2.75f;
    // This and the later ASSERT_LT confirm the premise of the two checks: neighbouring floats lie
    // on opposite sides of the double boundary. Without that, the formulas expected below would
    // belong to the wrong segments.
    ASSERT_GT(static_cast<double>(third), 2.5 / 2.75);
    EXPECT_FLOAT_EQ(bounce(third), 7.5625f * (third - 0.95454544f) * (third - 0.95454544f) + 0.984375f);
    const float belowThird = std::nextafter(third, 0.0f);
    ASSERT_LT(static_cast<double>(belowThird), 2.5 / 2.75);
    // This is the third segment's parabola, centred on 0.8181818 with its low point at 0.9375; the
    // check above uses the last segment's centre and height.
    EXPECT_FLOAT_EQ(bounce(belowThird), 7.5625f * (belowThird - 0.8181818f) * (belowThird - 0.8181818f) + 0.9375f);
}

}  // namespace
