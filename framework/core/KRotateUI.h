// Spins an interface element about its own forward axis, for busy indicators.
#pragma once

#include "engine/core/Component.h"

namespace Kvo {

class KRotateUI : public Engine::Behaviour {
public:
    // Degrees per second of scaled time.
    float Speed = 10.0f;

protected:
    void Update() override;
};

}  // namespace Kvo
