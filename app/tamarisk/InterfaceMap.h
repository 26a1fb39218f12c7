// For scripts that drive the game from outside (a real window under a virtual X server, taps
// by xdotool): every frame in which it changes, the interface's shown controls are written to
// a JSON file, each with its node's path and name, its label, the methods its clicks call
// (with their fixed arguments), the names of its shown descendants (a level card's stars) and
// its rectangle in window pixels from the top left. Written whole to FILE.tmp, then renamed,
// so a reader never sees half a file.
#pragma once

#include "engine/core/Component.h"

#include <string>

namespace Tamarisk::App {

class InterfaceMap : public Engine::Behaviour {
public:
    std::string Path;

    // The map of the world's shown controls now, as written.
    static std::string Describe();

protected:
    void LateUpdate() override;

private:
    std::string _written;
};

}  // namespace Tamarisk::App
