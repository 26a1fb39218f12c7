// The boot scene's components: a probe that reports what the engine loaded and ran,
// and a spinner that shows frames advancing.
#pragma once

#include "engine/core/Component.h"

namespace Tamarisk::App {

class Spinner : public Engine::Behaviour {
public:
    float degreesPerSecond = 45;

protected:
    void Update() override;
};

class BootProbe : public Engine::Behaviour {
public:
    int frames = 60;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationQuit() override;

private:
    int _seen = 0;
};

}  // namespace Tamarisk::App
