// The showcase's sound through the framework's sound manager: its room's music from the
// start, and the interface's click cue on every button and toggle under the parts it is given
// (keys and windows that appear later included).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <string>
#include <vector>

namespace Engine {
class Node;
}  // namespace Engine

namespace Tamarisk::App {

class ShowcaseSounds : public Engine::Behaviour {
public:
    // A music name under Sound/BGM; empty: no music.
    std::string Music = "Stage01";
    // The effect every press of a control plays; empty: none.
    std::string ClickCue = "ButtonClick";
    // The parts of the scene whose controls click.
    std::vector<Engine::Ref<Engine::Node>> Roots;

    // How many controls have their cue (for tests).
    std::size_t CuedControls() const { return _cued.size(); }

protected:
    void Start() override;
    void Update() override;

private:
    void CueNewControls();
    void Click();

    // Controls already given the cue; a control that is gone reads as null and is dropped.
    std::vector<Engine::Ref<Engine::Component>> _cued;
};

}  // namespace Tamarisk::App
