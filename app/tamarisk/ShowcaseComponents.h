// The showcase scene's components: a camera that swings slowly around a point, and the
// G key ramping the camera's grey-scale effect on and off.
#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace Tamarisk::App {

class ShowcaseOrbit : public Engine::Behaviour {
public:
    Engine::Vector3 Target{0, 1, 0};
    float Distance = 10;
    float Height = 5;
    // Yaw of the middle of the swing, degrees (0 looks along +Z).
    float CenterYaw = 0;
    // Half the swing, degrees; 180 or more goes all the way round.
    float SwingDegrees = 30;
    // Seconds for one swing there and back (or one turn).
    float Period = 40;

protected:
    void LateUpdate() override;

private:
    float _time = 0;
};

class ShowcaseGrayToggle : public Engine::Behaviour {
public:
    // Seconds the ramp takes either way.
    float RampSeconds = 0.5f;

protected:
    void Update() override;

private:
    bool _grey = false;
};

}  // namespace Tamarisk::App
