// The grey screen effect on a camera: the camera's picture drawn in grey. The lobby greys
// its backdrop while a popup shows, so the popup stands out; the change ramps over 500 ms
// (150 ms with reduced motion) instead of snapping.
#pragma once

#include "engine/core/Component.h"
#include "engine/reflect/ReflectFriend.h"

namespace Kvo::Tamarisk {

class MyGrayScale : public Engine::Behaviour {
public:
    static constexpr float RampSeconds = 0.5f;
    static constexpr float ReducedRampSeconds = 0.15f;

    // Ramps to fully grey (true) or back to full colour (false).
    void SetGrey(bool grey);
    // 0: full colour, 1: fully grey; where the ramp is now.
    float Amount() const { return _amount; }
    float Target() const { return _target; }

protected:
    void Awake() override;
    void Update() override;

private:
    void Apply();
    float _amount = 0.0f;
    float _target = 0.0f;
    TAMARISK_REFLECT_FRIEND(MyGrayScale);
};

}  // namespace Kvo::Tamarisk
