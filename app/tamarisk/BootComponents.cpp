#include "BootComponents.h"

#include "engine/Engine.h"
#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/reflect/Reflect.h"

#include <cstdio>
#include <string>

namespace Tamarisk::App {

void Spinner::Update() { GetNode()->Rotate({0, degreesPerSecond * Engine::Time::DeltaTime(), 0}); }

void BootProbe::Awake() {
    std::size_t nodes = 0, components = 0;
    for (Engine::Node* top : Engine::World::Current()->RootNodes())
        top->Walk(true, [&](const Engine::Node& n) {
            ++nodes;
            components += n.Components().size();
            return true;
        });
    Engine::Log::Info("[BootProbe] scene loaded with " + std::to_string(nodes) + " nodes and " + std::to_string(components) + " components");
}

void BootProbe::Start() { Engine::Log::Info("[BootProbe] first frame " + std::to_string(Engine::Time::FrameCount())); }

void BootProbe::Update() {
    if (++_seen < frames) return;
    Engine::Node* spinner = GetNode()->FindChild("Spinner");
    char line[160];
    std::snprintf(line, sizeof line, "[BootProbe] ran %d frames in %.2f s of game time; Spinner turned to %.1f degrees", _seen,
                  Engine::Time::TimeSinceStart(), spinner ? spinner->EulerAngles().y : 0.0f);
    Engine::Log::Info(line);
    Engine::Engine::Current()->Quit();
}

void BootProbe::OnApplicationQuit() { Engine::Log::Info("[BootProbe] quit"); }

TAMARISK_REFLECT_CLASS(Spinner, "Tamarisk.App.Spinner") {
    type.Base<Engine::Behaviour>().Field("degreesPerSecond", &Spinner::degreesPerSecond);
}
TAMARISK_REFLECT_CLASS(BootProbe, "Tamarisk.App.BootProbe") {
    type.Base<Engine::Behaviour>().Field("frames", &BootProbe::frames);
}

}  // namespace Tamarisk::App
