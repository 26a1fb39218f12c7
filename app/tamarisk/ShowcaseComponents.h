// The showcase scene's components: a camera that swings slowly around a point, the G key
// ramping the camera's grey-scale effect on and off, and a key that shows or hides a part
// of the scene (the interface panels, which would otherwise cover the room).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

#include <string>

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

class ShowcaseKeyToggle : public Engine::Behaviour {
public:
    Engine::Ref<Engine::Node> Target;
    // One letter, A to Z.
    std::string Key = "I";
    bool StartActive = false;

protected:
    void Start() override;
    void Update() override;
};

}  // namespace Tamarisk::App
