// Outlines the meshes of its node and of the nodes below it: a stroke of constant width
// in pixels around their silhouette, drawn over everything the camera drew (it shows
// through what stands in front). A thin white stroke inside a wider ink one keeps the
// outline visible against any colour. Switch it with SetEnabled.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

#include <vector>

namespace Engine {

class Outline : public Behaviour {
public:
    // Inner stroke.
    Color OutlineColor{1.0f, 0.992f, 0.973f, 1.0f};  // paper #FFFDF8
    float OutlineWidth = 4.0f;
    // Outer stroke, around the inner one; width 0 leaves it out.
    Color OuterColor{0.149f, 0.141f, 0.180f, 1.0f};  // ink #26242E
    float OuterWidth = 3.0f;

    static std::vector<Outline*> AllEnabled();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    static std::vector<Ref<Outline>> s_enabled;
};

}  // namespace Engine
