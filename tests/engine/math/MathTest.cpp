// The game-maths helpers: scalar easing of values and angles, vector helpers, rotations
// (including the degenerate inputs that break naive formulas) and matrices.
#include "engine/math/Math.h"
#include "tests/support/MathNear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace Engine;
using namespace Engine::Math;
using TestSupport::Near;

namespace {

// Checks scalar easing, vector, rotation and matrix helpers against answers small enough to work
// out by hand. The scalar checks are table driven: a row pairs a deferred call with its expected
// value, and one loop runs them all. The other tests call the helpers directly, mostly comparing
// within a tolerance because rotations and square roots seldom land on exact floats. The tests
// share no state, so they can run in any order.
struct ScalarCase {
    const char* what;
    std::function<float()> value;
    float expected;
};

TEST(MathTest, ScalarHelpersAtTheirEdges) {
    // Repeat(-1, 3) wraps up to 2 while Repeat(6, 3) gives 0, so the length itself is never
    // returned. PingPong(4, 3) is 1 past the top and back down at 2. SmoothStep at 0.25 is 3 *
    // 0.0625 - 2 * 0.015625 = 0.15625. LerpAngle from 350 to 10 ends at 360, not 0: its result is
    // not wrapped.
    const ScalarCase cases[] = {
        {"Clamp below", [] { return Clamp(-2.0f, 0.0f, 1.0f); }, 0.0f},
        {"Lerp clamps t", [] { return Lerp(10.0f, 20.0f, 1.5f); }, 20.0f},
        {"LerpUnclamped does not", [] { return LerpUnclamped(10.0f, 20.0f, 1.5f); }, 25.0f},
        {"InverseLerp", [] { return InverseLerp(10.0f, 20.0f, 15.0f); }, 0.5f},
        {"InverseLerp of an empty range", [] { return InverseLerp(5.0f, 5.0f, 7.0f); }, 0.0f},
        {"Repeat of a negative value", [] { return Repeat(-1.0f, 3.0f); }, 2.0f},
        {"Repeat at the length", [] { return Repeat(6.0f, 3.0f); }, 0.0f},
        {"PingPong on the way back", [] { return PingPong(4.0f, 3.0f); }, 2.0f},
        {"DeltaAngle across 0", [] { return DeltaAngle(10.0f, 350.0f); }, -20.0f},
        {"DeltaAngle the other way", [] { return DeltaAngle(350.0f, 10.0f); }, 20.0f},
        {"LerpAngle takes the short way", [] { return LerpAngle(350.0f, 10.0f, 0.5f); }, 360.0f},
        {"MoveTowards by a step", [] { return MoveTowards(0.0f, 10.0f, 3.0f); }, 3.0f},
        {"MoveTowards never overshoots", [] { return MoveTowards(9.0f, 10.0f, 3.0f); }, 10.0f},
        {"MoveTowards downwards", [] { return MoveTowards(5.0f, -5.0f, 2.0f); }, 3.0f},
        {"SmoothStep midway", [] { return SmoothStep(0.0f, 10.0f, 0.5f); }, 5.0f},
        {"SmoothStep eases in", [] { return SmoothStep(0.0f, 1.0f, 0.25f); }, 0.15625f},
        {"Sign of zero", [] { return Sign(0.0f); }, 1.0f},
        {"Sign of a negative", [] { return Sign(-0.5f); }, -1.0f},
    };
    // Every row fails at this same statement, so the label is what tells them apart.
    for (const auto& c : cases) EXPECT_NEAR(c.value(), c.expected, 1e-5f) << c.what;
    EXPECT_EQ(Clamp(7, 0, 5), 5);
    // 1 + 1e-7 rounds to the float just above 1, so the two values really differ.
    EXPECT_TRUE(Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Approximately(1.0f, 1.001f));
}

TEST(MathTest, VectorHelpers) {
    const Vector3 x = Right(), y = Up(), z = Forward();
    EXPECT_TRUE(Near(ClampMagnitude({3, 4, 0}, 2.5f), {1.5f, 2, 0}));
    EXPECT_TRUE(Near(ClampMagnitude({3, 4, 0}, 10), {3, 4, 0}));
    EXPECT_TRUE(Near(MoveTowards(Zero(), {10, 0, 0}, 4), {4, 0, 0}));
    EXPECT_TRUE(Near(MoveTowards({9, 0, 0}, {10, 0, 0}, 4), {10, 0, 0}));
    // The dot product 2 over the squared length 4 scales the axis by 0.5, so the axis need not be
    // a unit vector.
    EXPECT_TRUE(Near(Project({1, 1, 0}, {2, 0, 0}), {1, 0, 0}));
    EXPECT_TRUE(Near(Project({1, 1, 0}, Zero()), Zero())) << "no direction to project on";
    EXPECT_TRUE(Near(ProjectOnPlane({1, 1, 0}, y), {1, 0, 0}));
    EXPECT_TRUE(Near(Reflect({1, -1, 0}, y), {1, 1, 0}));
    EXPECT_TRUE(Near(Normalize(Zero()), Zero())) << "a zero vector stays zero rather than NaN";
    EXPECT_NEAR(Angle(x, y), 90.0f, 1e-4f);
    EXPECT_NEAR(Angle(x, -x), 180.0f, 1e-4f);
    EXPECT_EQ(Angle(Zero(), x), 0.0f);
    // Left-handed, y up: turning from right to forward is a turn to the left about up.
    EXPECT_NEAR(SignedAngle(x, z, y), -90.0f, 1e-4f);
    // Swapping the two directions flips the sign and keeps the size.
    EXPECT_NEAR(SignedAngle(z, x, y), 90.0f, 1e-4f);
    EXPECT_NEAR(Distance({1, 2, 3}, {4, 6, 3}), 5.0f, 1e-6f);
}

TEST(MathTest, RotationsIncludingDegenerateInputs) {
    // Euler angles apply z, then x, then y.
    EXPECT_TRUE(Near(Rotate(Euler(0, 90, 0), Forward()), Right()));
    EXPECT_TRUE(Near(Rotate(Euler(90, 0, 0), Forward()), Down()));
    EXPECT_TRUE(Near(ToEuler(Euler(30, 45, 60)), {30, 45, 60}, 1e-3f));
    EXPECT_TRUE(Near(ToEuler(Euler(-30, 0, 0)), {330, 0, 0}, 1e-3f)) << "angles come back in [0, 360)";

    // From one direction to its opposite there is no single axis: any half turn will do.
    const Vector3 directions[] = {Right(), Up(), Forward(), Normalize(Vector3{1, 2, 3})};
    for (const Vector3& d : directions) {
        // The cross product of the two directions is zero both here and when they are equal, so
        // neither case yields an axis directly.
        EXPECT_TRUE(Near(Rotate(FromToRotation(d, -d), d), -d));
        EXPECT_TRUE(Near(Rotate(FromToRotation(d, d), d), d));
    }
    EXPECT_TRUE(Near(Rotate(FromToRotation(Right(), Up()), Right()), Up()));
    EXPECT_TRUE(Approximately(FromToRotation(Zero(), Up()), Identity()));

    // Looking along the up vector leaves the roll free but must still look there.
    for (const Vector3& forward : {Vector3{1, 0, 0}, Vector3{0, 1, 0}, Vector3{0, -1, 0}, Vector3{0, 0, -1}}) {
        // The second and third directions are parallel to up, where a cross product with up
        // vanishes and normalising it would give NaN.
        const Quaternion look = LookRotation(forward);
        EXPECT_TRUE(Near(Rotate(look, Forward()), forward));
        EXPECT_FALSE(std::isnan(look.w));
    }
    EXPECT_TRUE(Approximately(LookRotation(Zero()), Identity()));

    // Interpolation takes the short way even when the two quaternions have opposite signs.
    const Quaternion a = Identity(), b = Euler(0, 90, 0);
    EXPECT_NEAR(Angle(a, Slerp(a, b, 0.5f)), 45.0f, 1e-3f);
    // Negating all four components, w first, describes the same rotation. A blend that ignored the
    // sign would pass through 135 degrees instead of 45.
    const Quaternion negated(-b.w, -b.x, -b.y, -b.z);
    EXPECT_NEAR(Angle(a, Slerp(a, negated, 0.5f)), 45.0f, 1e-3f);
    EXPECT_NEAR(Angle(a, Lerp(a, negated, 0.5f)), 45.0f, 1e-3f);
    EXPECT_NEAR(Angle(a, RotateTowards(a, b, 30)), 30.0f, 1e-3f);
    EXPECT_TRUE(Approximately(RotateTowards(a, b, 200), b)) << "a step past the target ends on it";
    EXPECT_TRUE(Near(Rotate(Inverse(b), Rotate(b, {1, 2, 3})), {1, 2, 3}));
}

TEST(MathTest, MatricesPlaceRotateAndScale) {
    // Scale acts first, then rotation, then position: forward becomes (0, 0, 2), then (2, 0, 0),
    // then (3, 2, 3).
    const Matrix4x4 m = TRS({1, 2, 3}, Euler(0, 90, 0), {2, 2, 2});
    EXPECT_TRUE(Near(MultiplyPoint3x4(m, Forward()), {3, 2, 3}));
    EXPECT_TRUE(Near(MultiplyPoint(m, Forward()), {3, 2, 3}));
    EXPECT_TRUE(Near(MultiplyVector(m, Forward()), {2, 0, 0})) << "directions ignore the position";
    EXPECT_TRUE(Near(MultiplyPoint3x4(Inverse(m), MultiplyPoint3x4(m, {4, 5, 6})), {4, 5, 6}));
    // The factor 2 is clamped to 1; unclamped, red would come out as 2.
    EXPECT_EQ(Lerp(Color{0, 0, 0, 0}, Color{1, 1, 1, 1}, 2.0f).r, 1.0f);
}

}  // namespace
