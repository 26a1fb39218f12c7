// KUtil's questions about the user interface: is the pointer over an interface element,
// what lies under a screen point. They go through the engine interface's event system.
#pragma once

#include "engine/math/Math.h"

namespace Kvo::KUtil {

// The interface's event system exists and reports the pointer over an element.
bool IsPointerOverUI();
// A hit test of every interface element under the screen point hits at least one.
bool IsPointerOverUIObject(Engine::Vector2 touchPos);

}  // namespace Kvo::KUtil
