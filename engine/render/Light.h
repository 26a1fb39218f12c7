// The scene's directional light (the first enabled one): warm key light along its node's
// forward axis, plus the cool sky and ground ambient lit materials add to it. Colours are
// authored as sRGB; lighting adds them in linear light, where Intensity scales the key.
// The defaults sum to about 1 for a face turned to the light, so that a material shows its
// own colour there and only its shadowed sides darken.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

#include <vector>

namespace Engine {

class Light : public Behaviour {
public:
    Color LightColor{1.0f, 0.96f, 0.88f, 1.0f};
    float Intensity = 0.75f;
    // Ambient from above and from below, blended by the normal's height.
    Color SkyAmbient{0.56f, 0.64f, 0.74f, 1.0f};
    Color GroundAmbient{0.42f, 0.38f, 0.36f, 1.0f};

    // The first enabled light in order of activation, or nullptr.
    static Light* Main();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    static std::vector<Ref<Light>> s_enabled;
};

}  // namespace Engine
