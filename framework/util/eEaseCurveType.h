// The named ease curves of KUtil::GetEaseCurveValue; values are stored in content.
// The enumeration is the engine's, so tweens and game code name the same curves.
#pragma once

#include "engine/math/Ease.h"

namespace Kvo {

using eEaseCurveType = Engine::eEaseCurveType;

}  // namespace Kvo
