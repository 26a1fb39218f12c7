// The animation player of a node: named states each playing a clip, transitions on named
// triggers and at the end of a clip, a speed, and the current state's normalised time.
// Clip curves are bound to nodes by path below this node, and to component fields by name.
// The states come from a controller asset or are written on the component itself.
#pragma once

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class FieldInfo;
class Node;

class Animator : public Behaviour {
public:
    // Where the states come from; when empty, the States, Transitions and DefaultState
    // below are used (as they are when the animator wakes). A controller set later takes over
    // on the next frame, from its default state.
    std::shared_ptr<AnimatorController> Controller;
    std::vector<AnimatorState> States;
    std::vector<AnimatorTransition> Transitions;
    std::string DefaultState;
    // Multiplies the frame time of every state (0 freezes the pose).
    float speed = 1.0f;

    // Switches to the state at once, at a normalised time (0 its start, 1 its clip's end).
    // An unknown state is refused with a warning. The layer is kept for game code that
    // names one; this player has one layer.
    void Play(std::string_view state, int layer = -1, float normalizedTime = 0.0f);
    // A trigger stays set until a transition takes it or ResetTrigger clears it.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);

    const std::string& CurrentStateName() const;
    bool IsInState(std::string_view name) const { return CurrentStateName() == name; }
    bool HasState(std::string_view name) const { return FindState(name) >= 0; }
    // Time in the current state over its clip's length: 1.5 is halfway through the second
    // loop; 0 for a state without a clip.
    float NormalizedTime() const;

protected:
    void Awake() override;
    void Update() override;

private:
    struct Binding {
        Ref<Node> node;
        Ref<Component> component;
        void* fieldAddress = nullptr;  // inside component; valid while it lives
        bool colorField = false;
        bool rendererColor = false;  // component is a MeshRenderer: its material's main colour
        bool graphicColor = false;   // component is an interface Graphic: its colour
        bool valid = false;
    };
    struct State {
        AnimatorState def;
        std::vector<Binding> bindings;  // one per curve of the clip, made on first entry
        bool bound = false;
    };

    void Setup();
    int FindState(std::string_view name) const;
    void Enter(int state, double time);
    void Bind(State& state);
    void Apply(State& state, float time);
    // Takes the transitions that apply now; false when none did.
    bool TakeTransition();
    float Length(const State& s) const { return s.def.Clip ? s.def.Clip->length : 0.0f; }

    std::vector<State> _states;
    std::vector<AnimatorTransition> _transitions;
    std::vector<std::string> _triggers;
    std::vector<std::string> _warnedTriggers;
    int _current = -1;
    double _time = 0;
    bool _setUp = false;
    // The controller the states were taken from (nullptr: the inline ones).
    const AnimatorController* _usedController = nullptr;
};

}  // namespace Engine
