// Interpolation, frame-time and angle helpers of KUtil (angles in degrees).
#pragma once

#include "engine/math/Math.h"

#include <span>

namespace Kvo::KUtil {

// a + (b - a) * t, t not limited.
float Lerp(float a, float b, float t);
// 0 when a == b; otherwise (value - a) / (b - a), not limited.
float InverseLerp(float a, float b, float value);
// sin(t * pi - pi / 2) * 0.5 + 0.5: 0 at t = 0, 1 at t = 1.
float SmoothLerp2(float t);
// sin(90 * t) with the argument in radians, limited to [0, 1].
float SmoothLerp(float t);
// sin(t) * 0.5 + 0.5.
float Sin01(float t);

float FrameToTime(int frame);  // at 30 frames per second
float FrameToTime(int frame, float frameRate);
int TimeToFrame(float time);  // truncated toward zero
int TimeToFrame(float time, float frameRate);
bool InRangeFrame(int start, int end, int frame);

// Moves toward the target by speed * deltaTime without passing it.
float IncrementValueTowardTarget(float currentValue, float speed, float deltaTime, float targetValue);
// The vector rescaled so that its length moves toward targetLength as above.
Engine::Vector3 IncrementVectorLengthTowardTargetLength(const Engine::Vector3& currentVector, float speed,
                                                        float deltaTime, float targetLength);

// The largest element above 0, skipping position `cheak`; `index` gets its first
// position. 0 with index 0 when no element is above 0.
float GetMax(std::span<const float> array, int& index, int cheak);

// One correction step into [-360, 360].
float RestrictAngle(float angle);
// One correction step into [-180, 180].
float RestrictInnerAngle(float angle);
// One correction step into [-360, 360], then limited to [min, max].
float ClampAngle(float angle, float min, float max);
// `angle` limited to the arc from currentAngle + firstAmount to currentAngle + secondAmount.
float RestrictAngleBetween(float currentAngle, float angle, float firstAmount, float secondAmount);

// Turns current toward target, aiming 45 degrees past it so the turn keeps its pace
// near the end, and snaps to the target (reached the short way) when a step would pass it.
// The result is not wrapped: LerpAngle(350, 10, 1, 0.5) is 370.
float LerpAngle(float current_angle, float target_angle, float rotation_speed, float delta_time);

}  // namespace Kvo::KUtil
