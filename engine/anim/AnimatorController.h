// An animator's states and transitions: named states each playing a clip (looping or not,
// at a speed), transitions on named triggers or at the end of a state's clip, and the state
// it starts in. Loaded from .controller documents (docs/animation-format.md) or written
// inline on an Animator in a prefab.
#pragma once

#include "engine/anim/AnimationClip.h"
#include "engine/resources/Asset.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

struct AnimatorState {
    std::string Name;
    // nullptr: the state holds the pose it finds.
    std::shared_ptr<AnimationClip> Clip;
    bool Loop = true;
    // Below 0 the clip plays backwards, from its end to its start (a closing door).
    float Speed = 1.0f;
};

struct AnimatorTransition {
    // A state's name, or "*" for any state.
    std::string From;
    std::string To;
    // Taken when this trigger is set; empty for a transition at the clip's end.
    std::string Trigger;
    // Taken when the From state's clip reaches its end (the first end for a looping state).
    bool AtEnd = false;
};

class AnimatorController : public Asset {
public:
    std::vector<AnimatorState> States;
    std::vector<AnimatorTransition> Transitions;
    // Empty: the first state.
    std::string DefaultState;

    // Parses a controller document; clips are loaded by path through the running resource
    // store, "Models/Door#Open" naming a model's animation (a missing clip leaves its state
    // without one, with a warning).
    // ResourceError naming the source and the place for a malformed document.
    static std::shared_ptr<AnimatorController> Parse(std::string_view json, std::string_view source);
};

}  // namespace Engine
