// A half-line from a point: what cameras make through screen points and ray casts follow.
#pragma once

#include "engine/math/Math.h"

namespace Engine {

struct Ray {
    Vector3 origin{0, 0, 0};
    // Unit length when made by a camera.
    Vector3 direction{0, 0, 1};

    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace Engine
