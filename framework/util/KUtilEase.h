// Ease curves of KUtil: a rate in [0, 1] mapped to a progress value.
#pragma once

#include "framework/util/KUtilConstants.h"
#include "framework/util/eEaseCurveType.h"

namespace Kvo::KUtil {

// XCustom scales the rate (or the value, per curve); YCustom is added to the value.
// With XCustom = 1 and YCustom = 0 every curve runs from 0 to 1. Rates outside
// [0, 1] are limited to it; unknown curve types behave as EaseInSine.
float GetEaseCurveValue(eEaseCurveType curveType, float fRate, float XCustom = 1.0f, float YCustom = 0.0f);
// 1 - GetEaseCurveValue(...).
float GetEaseCurveInverseValue(eEaseCurveType curveType, float fRate, float XCustom = 1.0f, float YCustom = 0.0f);

}  // namespace Kvo::KUtil
