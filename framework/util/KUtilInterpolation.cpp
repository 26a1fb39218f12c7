/*
 * Scalar helpers for animation and steering: blending curves, conversion between frames and
 * seconds, stepping a value toward a target, and keeping angles in range. They hold no state, so a
 * caller that steps over time passes the last result back in on the next call. The angle limits
 * build on single 360-degree corrections and expect input at most about one turn out of range.
 */
#include "framework/util/KUtilInterpolation.h"

#include "framework/util/KUtilConstants.h"

#include <algorithm>
#include <cmath>

namespace Kvo::KUtil {

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

float InverseLerp(float a, float b, float value) {
    if (a == b) return 0.0f;
    return (value - a) / (b - a);
}

// Eases in and out: t = 0.25 gives about 0.146 and t = 0.5 gives 0.5.
float SmoothLerp2(float t) { return std::sin(t * PI - PI / 2.0f) * 0.5f + 0.5f; }

float SmoothLerp(float t) { return std::clamp(std::sin(90.0f * t), 0.0f, 1.0f); }

float Sin01(float t) { return std::sin(t) * 0.5f + 0.5f; }

float FrameToTime(int frame) { return static_cast<float>(frame) / 30.0f; }
float FrameToTime(int frame, float frameRate) { return static_cast<float>(frame) / frameRate; }
int TimeToFrame(float time) { return static_cast<int>(time * 30.0f); }
int TimeToFrame(float time, float frameRate) { return static_cast<int>(time * frameRate); }
bool InRangeFrame(int start, int end, int frame) { return start <= frame && frame <= end; }

float IncrementValueTowardTarget(float currentValue, float speed, float deltaTime, float targetValue) {
    if (currentValue == targetValue) return currentValue;
    float step = speed * deltaTime;
    float remaining = std::fabs(targetValue - currentValue);
    // Lands exactly on the target: from 10 toward 4 with a step of 5 comes 5, then 4. The step
    // must not be negative, or the value moves away.
    if (step > remaining) return targetValue;
    return currentValue < targetValue ? currentValue + step : currentValue - step;
}

Engine::Vector3 IncrementVectorLengthTowardTargetLength(const Engine::Vector3& currentVector, float speed,
                                                        float deltaTime, float targetLength) {
    float length = Engine::Math::Magnitude(currentVector);
    if (length == targetLength) return currentVector;
    float next = IncrementValueTowardTarget(length, speed, deltaTime, targetLength);
    // A vector too short to normalise becomes zero here and has no direction to grow in, whatever
    // the target length.
    return Engine::Math::Normalize(currentVector) * next;
}

float GetMax(std::span<const float> array, int& index, int cheak) {
    float best = 0.0f;
    index = 0;
    for (std::size_t i = 0; i < array.size(); ++i) {
        // Pass -1 as cheak to skip nothing.
        if (static_cast<int>(i) == cheak) continue;
        if (array[i] > best) {
            best = array[i];
            index = static_cast<int>(i);
        }
    }
    return best;
}

float RestrictAngle(float angle) {
    if (angle < -360.0f) angle += 360.0f;
    if (angle > 360.0f) angle -= 360.0f;
    return angle;
}

float RestrictInnerAngle(float angle) {
    if (angle < -180.0f) angle += 360.0f;
    if (angle > 180.0f) angle -= 360.0f;
    return angle;
}

float ClampAngle(float angle, float min, float max) { return std::clamp(RestrictAngle(angle), min, max); }

float RestrictAngleBetween(float currentAngle, float angle, float firstAmount, float secondAmount) {
    float lo = RestrictInnerAngle(currentAngle + firstAmount);
    float hi = RestrictInnerAngle(currentAngle + secondAmount);
    // Lifts an arc that crosses 180 so that lo <= hi, which std::clamp requires. For 170 with -30
    // and +30, lo is 140 and hi goes from -160 to 200; an angle of -170 then becomes 190 and lies
    // inside.
    if (hi < lo) hi += 360.0f;
    if (angle < hi - 360.0f) {
        angle += 360.0f;
    } else if (angle > lo + 360.0f) {
        angle -= 360.0f;
    }
    return std::clamp(angle, lo, hi);
}

float LerpAngle(float current_angle, float target_angle, float rotation_speed, float delta_time) {
    float d = Engine::Math::DeltaAngle(current_angle, target_angle);
    if (d == 0.0f) return current_angle;
    float aim = 0.0f;
    if (d > 0.0f) {
        aim = d + 45.0f;
        // Folds the aim back under 180; otherwise DeltaAngle below would wrap it and turn the
        // other way. A d of 150 gives 195, folded to 165.
        if (aim > 180.0f) aim = 360.0f - aim;
    } else {
        aim = d - 45.0f;
        if (aim < -180.0f) aim = -360.0f - aim;
    }
    float t = std::clamp(rotation_speed * delta_time, 0.0f, 1.0f);
    float r = current_angle + t * Engine::Math::DeltaAngle(current_angle, current_angle + aim);
    float after = Engine::Math::DeltaAngle(r, target_angle);
    // A sign change means the step passed the target. From 350 to 10 with t = 0.5: d = 20, aim =
    // 65, r = 382.5, after = -12.5, so the result is 350 + 20 = 370.
    if ((d > 0.0f && after < 0.0f) || (d < 0.0f && after > 0.0f)) return current_angle + d;
    return r;
}

}  // namespace Kvo::KUtil
