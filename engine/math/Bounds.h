// An axis-aligned box: what meshes measure themselves by and what ray casts cull with.
#pragma once

#include "engine/math/Math.h"

namespace Engine {

struct Bounds {
    Vector3 min{0, 0, 0};
    Vector3 max{0, 0, 0};

    Vector3 Center() const { return (min + max) * 0.5f; }
    Vector3 Size() const { return max - min; }
    bool operator==(const Bounds&) const = default;
};

}  // namespace Engine
