// KUtil's ease curves are the engine's: one set of curves for tweens, animation and game code.
#include "framework/util/KUtilEase.h"

#include "engine/math/Ease.h"

namespace Kvo::KUtil {

float GetEaseCurveValue(eEaseCurveType curveType, float fRate, float XCustom, float YCustom) {
    return Engine::Math::Ease(curveType, fRate, XCustom, YCustom);
}

float GetEaseCurveInverseValue(eEaseCurveType curveType, float fRate, float XCustom, float YCustom) {
    return 1.0f - GetEaseCurveValue(curveType, fRate, XCustom, YCustom);
}

}  // namespace Kvo::KUtil
