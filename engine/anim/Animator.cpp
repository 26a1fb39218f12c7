// The animation player: state machine, curve bindings and the pose written each frame.
#include "engine/anim/Animator.h"

#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

// Tolerance in seconds for the end-of-clip test in TakeTransition, since time summed from frame
// steps may land just short of the end.
constexpr double kEps = 1e-6;

// Walks up the base types, so a curve that names a base class also finds a derived component. A
// null type matches nothing.
bool NamesType(const TypeInfo* type, std::string_view name) {
    for (; type; type = type->Base())
        if (type->FullName() == name || type->Name() == name) return true;
    return false;
}

// The first component of the node whose type (or a base) has that name.
Component* FindComponent(const Node& node, std::string_view type, ObjectView& view) {
    for (const auto& c : node.Components()) {
        // Components being destroyed are passed over, so a curve does not bind to one about to go.
        if (!c->IsAlive() || c->IsDestroying()) continue;
        ObjectView v = TypeRegistry::Resolve(c.get());
        if (NamesType(v.type, type)) {
            // The view is filled in on a match alone; a caller that gets nullptr must not read it.
            view = v;
            return c.get();
        }
    }
    return nullptr;
}

}  // namespace

void Animator::Awake() { Setup(); }

// Builds the runtime states from the controller, or from the animator's own lists without one.
// Play, SetTrigger and Update call it first, so they work before Awake and notice a changed
// controller. States are copied, so edits made to the lists after setup have no effect until the
// controller pointer changes.
void Animator::Setup() {
    // A controller given or changed after waking takes over from then on.
    if (_setUp && Controller.get() == _usedController) return;
    // A switch drops the old states with their bindings, the pending triggers and the play time.
    // Resetting _current matters when the new controller has no states, as Update then stops early
    // instead of indexing an empty list.
    if (_setUp) {
        _states.clear();
        _triggers.clear();
        _current = -1;
        _time = 0;
    }
    _setUp = true;
    _usedController = Controller.get();
    const std::vector<AnimatorState>& states = Controller ? Controller->States : States;
    _transitions = Controller ? Controller->Transitions : Transitions;
    const std::string& initial = Controller ? Controller->DefaultState : DefaultState;
    // States start unbound; Enter binds one the first time it is entered.
    for (const AnimatorState& def : states) _states.push_back({def, {}, false});
    if (_states.empty()) return;
    // An empty default name means the first state; an unknown one falls back to it with a warning.
    int start = initial.empty() ? 0 : FindState(initial);
    if (start < 0) {
        Log::Warning("[Animator] '" + GetNode()->Path() + "': no state '" + initial + "'; it starts in '" +
                     _states[0].def.Name + "'");
        start = 0;
    }
    Enter(start, 0.0);
}

// The first state of that name wins when names repeat; -1 means there is none.
int Animator::FindState(std::string_view name) const {
    for (std::size_t i = 0; i < _states.size(); ++i)
        if (_states[i].def.Name == name) return static_cast<int>(i);
    return -1;
}

// The time passed in is how long the state has already been playing, not a clip position.
void Animator::Enter(int state, double time) {
    _current = state;
    // A state of negative speed plays its clip backwards, from the end.
    const State& s = _states[static_cast<std::size_t>(state)];
    // With a clip of length 2 and time 0.25, a backwards state starts at 1.75 and a forward one at
    // 0.25.
    _time = s.def.Speed < 0 ? Length(s) - time : time;
    // Binding happens once per state and later entries reuse it, so a node missing at first entry
    // stays unbound until the states are rebuilt.
    if (!_states[static_cast<std::size_t>(state)].bound) Bind(_states[static_cast<std::size_t>(state)]);
}

// Jumps to a state without a transition and leaves pending triggers set. The second argument is
// ignored, and the pose is not written until the next Update.
void Animator::Play(std::string_view state, int, float normalizedTime) {
    Setup();
    const int index = FindState(state);
    if (index < 0) {
        Log::Warning("[Animator] '" + GetNode()->Path() + "': no state '" + std::string(state) + "'");
        return;
    }
    const float length = Length(_states[static_cast<std::size_t>(index)]);
    Enter(index, 0.0);
    // Replaces the start chosen by Enter with a share of the length, counted from the clip's
    // beginning even for a backwards state: 0.5 of a 2 second clip is 1. A value that isn't finite
    // keeps Enter's start.
    if (std::isfinite(normalizedTime)) _time = static_cast<double>(normalizedTime) * length;
}

// Setup comes first so that a controller switch cannot wipe the trigger just set. A trigger is
// pending or not, so setting it twice counts once; it waits until a transition takes it, it is
// reset or the states are rebuilt.
void Animator::SetTrigger(std::string_view name) {
    Setup();
    if (std::find(_triggers.begin(), _triggers.end(), name) == _triggers.end()) _triggers.emplace_back(name);
    const bool used = std::any_of(_transitions.begin(), _transitions.end(),
                                  [&](const AnimatorTransition& t) { return t.Trigger == name; });
    // Each unused name is warned about once, however often it is set.
    if (!used && std::find(_warnedTriggers.begin(), _warnedTriggers.end(), name) == _warnedTriggers.end()) {
        _warnedTriggers.emplace_back(name);
        Log::Warning("[Animator] '" + GetNode()->Path() + "': no transition takes the trigger '" + std::string(name) + "'");
    }
}

void Animator::ResetTrigger(std::string_view name) { std::erase(_triggers, name); }

// The reference points into _states, so it does not survive a controller switch; copy the name to
// keep it.
const std::string& Animator::CurrentStateName() const {
    static const std::string none;
    return _current >= 0 ? _states[static_cast<std::size_t>(_current)].def.Name : none;
}

float Animator::NormalizedTime() const {
    if (_current < 0) return 0.0f;
    const float length = Length(_states[static_cast<std::size_t>(_current)]);
    // The time is not wrapped, so a loop of length 2 at time 5 reports 2.5.
    return length > 0 ? static_cast<float>(_time / length) : 0.0f;
}

void Animator::Update() {
    Setup();
    if (_current < 0) return;
    // The animator's speed and the state's multiply: a 0.02 s frame at speed 2 and state speed 0.5
    // advances 0.02 s.
    _time += static_cast<double>(Time::DeltaTime()) * speed * _states[static_cast<std::size_t>(_current)].def.Speed;
    // A bounded number per frame, so states that pass control round in a circle cannot hang.
    for (int i = 0; i < 8 && TakeTransition(); ++i) {
    }
    // Looked up after the transitions, so the pose written this frame belongs to the state just
    // entered.
    State& s = _states[static_cast<std::size_t>(_current)];
    const double length = Length(s);
    double t = _time;
    // Avoids dividing by zero below. Wrapping uses floor so that backwards loops work too: length
    // 2 and time -0.5 give 1.5. The wrapped value stays local, which lets _time run past the end
    // for the end test.
    if (length <= 0) t = 0;
    else if (s.def.Loop) t = t - std::floor(t / length) * length;
    else t = std::clamp(t, 0.0, length);
    Apply(s, static_cast<float>(t));
}

// Takes at most one transition and reports whether it did. Triggers are tried before end-of-clip
// transitions, and list order decides within both groups.
bool Animator::TakeTransition() {
    const std::string& name = _states[static_cast<std::size_t>(_current)].def.Name;
    for (const AnimatorTransition& t : _transitions) {
        // A From of "*" fits any current state, including the target itself, which then restarts.
        if (t.Trigger.empty() || (t.From != "*" && t.From != name)) continue;
        auto set = std::find(_triggers.begin(), _triggers.end(), t.Trigger);
        if (set == _triggers.end()) continue;
        const int to = FindState(t.To);
        if (to < 0) continue;
        // The trigger is used up once the target is known to exist; with an unknown target it
        // stays pending.
        _triggers.erase(set);
        Enter(to, 0.0);
        return true;
    }
    const State& s = _states[static_cast<std::size_t>(_current)];
    const double length = Length(s);
    const bool backwards = s.def.Speed < 0;
    for (const AnimatorTransition& t : _transitions) {
        // End transitions need the exact state name; "*" does not match here.
        if (!t.AtEnd || t.From != name) continue;
        // Forward states end at the length, backwards ones at 0. At length 1 and time 1.25 the
        // next state begins 0.25 s in. A looping state also passes this test after its first
        // round.
        if (backwards ? _time > kEps : _time + kEps < length) continue;
        const int to = FindState(t.To);
        if (to < 0) continue;
        // Time past the end runs on in the next state.
        Enter(to, std::max(0.0, backwards ? -_time : _time - length));
        return true;
    }
    return false;
}

void Animator::Bind(State& state) {
    // Set before the work, so a state without a clip or with skipped curves is not tried again and
    // its warnings appear once.
    state.bound = true;
    if (!state.def.Clip) return;
    const AnimationClip& clip = *state.def.Clip;
    const std::string where = "[Animator] '" + GetNode()->Path() + "': clip '" + clip.name + "'";
    // Bindings run parallel to the clip's curves by index; a skipped curve keeps its slot, left
    // not valid, and Apply passes over it.
    state.bindings.resize(clip.curves.size());
    for (std::size_t i = 0; i < clip.curves.size(); ++i) {
        const AnimationCurve& curve = clip.curves[i];
        Binding& b = state.bindings[i];
        Node* node = curve.path.empty() ? GetNode() : GetNode()->Find(curve.path);
        if (!node) {
            Log::Warning(where + " names a missing node '" + curve.path + "'; the curve is skipped");
            continue;
        }
        b.node = node;
        // Position, rotation, scale and the active flag need nothing beyond the node.
        if (curve.property != eCurveProperty::Color && curve.property != eCurveProperty::Field) {
            b.valid = true;
            continue;
        }
        // A colour curve drives the main colour of the node's renderer (its own material, so
        // other renderers sharing the material stay as they are), an interface element's colour,
        // or else the first colour field named Color on the node; a field curve the named field of
        // the named component.
        ObjectView view;
        Component* component = nullptr;
        const FieldInfo* field = nullptr;
        if (curve.property == eCurveProperty::Color) {
            if (auto* renderer = node->GetComponent<MeshRenderer>()) {
                b.component = renderer;
                b.rendererColor = true;
                b.valid = true;
                continue;
            }
            if (auto* graphic = node->GetComponent<UI::Graphic>()) {
                b.component = graphic;
                b.graphicColor = true;
                b.valid = true;
                continue;
            }
            for (const auto& c : node->Components()) {
                ObjectView v = TypeRegistry::Resolve(c.get());
                const FieldInfo* f = v.type ? v.type->FindField("Color") : nullptr;
                // Types are compared by the address of their TypeInfo. A field called Color of
                // another type is passed over and the search goes on.
                if (f && &f->Type() == &TypeOf<Color>()) {
                    component = c.get();
                    field = f;
                    view = v;
                    break;
                }
            }
        } else if ((component = FindComponent(*node, curve.component, view))) {
            field = view.type->FindField(curve.field);
        }
        const bool isFloat = field && &field->Type() == &TypeOf<float>();
        const bool isColor = field && &field->Type() == &TypeOf<Color>();
        if (!component || !(isFloat || isColor)) {
            const std::string what = curve.property == eCurveProperty::Color ? std::string("a renderer, an interface element or a colour field 'Color'")
                                                                               : "a float or colour field '" + curve.component +
                                                                                     "." + curve.field + "'";
            Log::Warning(where + " names " + what + " that '" + node->Path() + "' does not have; the curve is skipped");
            continue;
        }
        b.component = component;
        // The address is worked out once and points into the component, so Apply checks the
        // component handle before writing through it.
        b.fieldAddress = field->Address(view.address);
        b.colorField = isColor;
        b.valid = true;
    }
}

void Animator::Apply(State& state, float time) {
    if (!state.def.Clip) return;
    const AnimationClip& clip = *state.def.Clip;
    // Checks both sizes, as the clip's curve list may have changed since binding. Curves are
    // applied in order, so the later of two on the same value wins.
    for (std::size_t i = 0; i < clip.curves.size() && i < state.bindings.size(); ++i) {
        const Binding& b = state.bindings[i];
        if (!b.valid) continue;
        Node* node = b.node.Get();
        if (!node) continue;
        const AnimationCurve& curve = clip.curves[i];
        const Vector4 v = curve.Evaluate(time);
        switch (curve.property) {
            case eCurveProperty::LocalPosition: node->SetLocalPosition(Vector3(v)); break;
            // Normalised again because rotations taken from a model are stored as they came,
            // without the scaling Parse does.
            case eCurveProperty::LocalRotation: node->SetLocalRotation(glm::normalize(Math::Quat(v.x, v.y, v.z, v.w))); break;
            case eCurveProperty::LocalScale: node->SetLocalScale(Vector3(v)); break;
            case eCurveProperty::Active:
                // SetActive is called on a change alone, not every frame.
                if (node->ActiveSelf() != (v.x > 0.5f)) node->SetActive(v.x > 0.5f);
                break;
            case eCurveProperty::Color:
            case eCurveProperty::Field:
                if (!b.component) break;
                if (b.graphicColor) {
                    // The casts here rely on the flags Bind set together with a component of that
                    // type.
                    static_cast<UI::Graphic*>(b.component.Get())->SetColor(Color(v.x, v.y, v.z, v.w));
                } else if (b.rendererColor) {
                    if (auto material = static_cast<MeshRenderer*>(b.component.Get())->GetMaterial())
                        material->MainColor = Color(v.x, v.y, v.z, v.w);
                } else if (b.colorField) *static_cast<Color*>(b.fieldAddress) = Color(v.x, v.y, v.z, v.w);
                else *static_cast<float*>(b.fieldAddress) = v.x;
                break;
        }
    }
}

TAMARISK_REFLECT_CLASS(Animator, "Engine.Animator") {
    using T = Animator;
    // Registers the settings under the names given; the playback state, such as the current state
    // and pending triggers, is left out.
    type.Base<Behaviour>()
        .Field("Controller", &T::Controller)
        .Field("States", &T::States)
        .Field("Transitions", &T::Transitions)
        .Field("DefaultState", &T::DefaultState)
        .Field("speed", &T::speed);
}

}  // namespace Engine
