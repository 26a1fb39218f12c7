// Tween handles, the shortcuts for nodes and for values behind getters and setters.
#include "engine/tween/Tween.h"

#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

#include <string>

namespace Engine {

namespace {

// Makes tweens as records in the current TweenRunner and hands out light handles to them. A
// shortcut checks its target, wraps the value to move in a channel and passes both through Make.
// The runner later calls the channel's Capture once, when the delay is over, and then Apply with
// the eased progress of each step. A handle holds only an index and a serial, so settings and
// controls look the record up again on every call and do nothing once it is gone. Ending a tween
// is left to the runner, which also runs the callbacks.
enum class NodeValue { Position, LocalPosition, Rotation, Scale };

// Progress may leave the range 0 to 1 on overshooting curves and is not clamped here: from 2 to 4,
// a progress of 1.1 gives 4.2.
class NodeChannel final : public TweenChannel {
public:
    NodeChannel(NodeValue value, const Vector3& to) : _value(value), _to(to) {}
    NodeChannel(const Quaternion& to) : _value(NodeValue::Rotation), _toRotation(to) {}

    // Runs when the tween starts, not when it is made, so a node that was moved during the delay
    // starts from where it is by then. Later loops reuse this start value.
    void Capture(Object* target) override {
        auto* node = static_cast<Node*>(target);
        if (!node) return;
        switch (_value) {
            case NodeValue::Position: _from = node->Position(); break;
            case NodeValue::LocalPosition: _from = node->LocalPosition(); break;
            case NodeValue::Rotation: _fromRotation = node->Rotation(); break;
            case NodeValue::Scale: _from = node->LocalScale(); break;
        }
    }
    void Apply(Object* target, float p) override {
        auto* node = static_cast<Node*>(target);
        if (!node) return;
        switch (_value) {
            case NodeValue::Position: node->SetPosition(_from + (_to - _from) * p); break;
            case NodeValue::LocalPosition: node->SetLocalPosition(_from + (_to - _from) * p); break;
            // slerp takes the shorter arc between the two rotations. Normalizing the result keeps
            // rounding from building up a quaternion that is no longer a pure rotation.
            case NodeValue::Rotation: node->SetRotation(glm::normalize(glm::slerp(_fromRotation, _toRotation, p))); break;
            case NodeValue::Scale: node->SetLocalScale(_from + (_to - _from) * p); break;
        }
    }

private:
    NodeValue _value;
    Vector3 _from{0, 0, 0}, _to{0, 0, 0};
    Quaternion _fromRotation{1, 0, 0, 0}, _toRotation{1, 0, 0, 0};
};

// T needs addition, subtraction and multiplication by a float. The getter is read only at the
// start, so changes others make to the value while the tween runs are overwritten by the next
// Apply. Without a getter the start is T's default value.
template <class T>
class ValueChannel final : public TweenChannel {
public:
    ValueChannel(std::function<T()> getter, std::function<void(T)> setter, const T& to)
        : _getter(std::move(getter)), _setter(std::move(setter)), _to(to) {}
    void Capture(Object*) override {
        if (_getter) _from = _getter();
    }
    void Apply(Object*, float p) override {
        if (_setter) _setter(_from + (_to - _from) * p);
    }

private:
    std::function<T()> _getter;
    std::function<void(T)> _setter;
    T _from{}, _to{};
};

// Reads the whole colour again on every step and replaces only its alpha, so changes made to red,
// green and blue during the fade survive. Storing the colour at the start would undo them. Without
// a getter the colour written is white with the moving alpha.
class AlphaChannel final : public TweenChannel {
public:
    AlphaChannel(std::function<Color()> getter, std::function<void(Color)> setter, float to)
        : _getter(std::move(getter)), _setter(std::move(setter)), _to(to) {}
    void Capture(Object*) override {
        if (_getter) _from = _getter().a;
    }
    void Apply(Object*, float p) override {
        if (!_setter) return;
        Color c = _getter ? _getter() : Color::White();
        c.a = _from + (_to - _from) * p;
        _setter(c);
    }

private:
    std::function<Color()> _getter;
    std::function<void(Color)> _setter;
    float _from = 0, _to = 0;
};

// The start value is given by the caller, so Capture has nothing to read.
class FloatChannel final : public TweenChannel {
public:
    FloatChannel(float from, float to, std::function<void(float)> setter)
        : _from(from), _to(to), _setter(std::move(setter)) {}
    void Capture(Object*) override {}
    void Apply(Object*, float p) override {
        if (_setter) _setter(_from + (_to - _from) * p);
    }

private:
    float _from, _to;
    std::function<void(float)> _setter;
};

bool UsableTarget(const Node* node, const char* what) {
    if (node && !node->IsDestroying()) return true;
    Log::Warning(std::string("[Tween] ") + what + ": the node is null or destroyed; the tween does nothing");
    return false;
}

}  // namespace

// The serial is taken from the record as it is now. Records are reused under the same index but
// with a new serial, so an old handle cannot reach the tween that took its place.
Tween::Tween(TweenRunner* runner, std::uint32_t index) : _index(index), _serial(runner->At(index).serial) {}

// The pointer is for immediate use and should not be kept. A killed record is still found until
// the runner's Update frees it, which is why callers test killed separately.
TweenRunner::Record* Tween::Get() const {
    TweenRunner* runner = TweenRunner::Current();
    return runner ? runner->Find(_index, _serial) : nullptr;
}

// A null target means the tween is not tied to any object's life, and a null channel means it only
// keeps time. Without a runner the channel is dropped and the empty handle returned lets chained
// settings pass without effect.
Tween Tween::Make(Object* target, std::unique_ptr<TweenChannel> channel, float duration, const char* what) {
    TweenRunner* runner = TweenRunner::Current();
    if (!runner) {
        Log::Error(std::string("[Tween] ") + what + ": no engine is running; the tween does nothing");
        return {};
    }
    return Tween(runner, runner->Create(target, std::move(channel), duration));
}

Tween Tween::Move(Node* node, const Vector3& to, float duration) {
    if (!UsableTarget(node, "Move")) return {};
    return Make(node, std::make_unique<NodeChannel>(NodeValue::Position, to), duration, "Move");
}

Tween Tween::MoveLocal(Node* node, const Vector3& to, float duration) {
    if (!UsableTarget(node, "MoveLocal")) return {};
    return Make(node, std::make_unique<NodeChannel>(NodeValue::LocalPosition, to), duration, "MoveLocal");
}

Tween Tween::Rotate(Node* node, const Quaternion& to, float duration) {
    if (!UsableTarget(node, "Rotate")) return {};
    return Make(node, std::make_unique<NodeChannel>(glm::normalize(to)), duration, "Rotate");
}

// The angles become a quaternion, so full turns are lost: from no rotation, 270 degrees about one
// axis plays as 90 degrees the other way, and 360 does not move.
Tween Tween::Rotate(Node* node, const Vector3& eulerTo, float duration) {
    return Rotate(node, Math::Euler(eulerTo), duration);
}

Tween Tween::Scale(Node* node, const Vector3& to, float duration) {
    if (!UsableTarget(node, "Scale")) return {};
    return Make(node, std::make_unique<NodeChannel>(NodeValue::Scale, to), duration, "Scale");
}

Tween Tween::Scale(Node* node, float to, float duration) { return Scale(node, Vector3(to), duration); }

Tween Tween::ColorOf(Object* target, std::function<Color()> getter, std::function<void(Color)> setter, const Color& to,
                     bool alphaOnly, float duration, const char* what) {
    if (!target || target->IsDestroying()) {
        Log::Warning(std::string("[Tween] ") + what + ": the component is null or destroyed; the tween does nothing");
        return {};
    }
    // The getter and setter reach the component through a raw pointer: the runner checks the
    // target is alive before every start and every step, so they never run after it dies.
    std::unique_ptr<TweenChannel> channel;
    // An alpha-only tween takes nothing but the alpha from the target colour, so Fade callers can
    // pass zeros for the rest.
    if (alphaOnly) channel = std::make_unique<AlphaChannel>(std::move(getter), std::move(setter), to.a);
    else channel = std::make_unique<ValueChannel<Color>>(std::move(getter), std::move(setter), to);
    return Make(target, std::move(channel), duration, what);
}

// The lambdas only store the pointer here, so a null renderer reaches the check in ColorOf before
// anything uses it. The material is asked for on each call instead of being held.
Tween Tween::Tint(MeshRenderer* renderer, const Color& to, float duration) {
    return ColorOf(
        renderer, [renderer] { return renderer->GetMaterial()->MainColor; },
        [renderer](Color c) { renderer->GetMaterial()->MainColor = c; }, to, false, duration, "Tint");
}

Tween Tween::Tint(UI::Graphic* graphic, const Color& to, float duration) {
    return ColorOf(
        graphic, [graphic] { return graphic->GetColor(); }, [graphic](Color c) { graphic->SetColor(c); }, to, false,
        duration, "Tint");
}

Tween Tween::Fade(MeshRenderer* renderer, float alpha, float duration) {
    return ColorOf(
        renderer, [renderer] { return renderer->GetMaterial()->MainColor; },
        [renderer](Color c) { renderer->GetMaterial()->MainColor = c; }, {0, 0, 0, alpha}, true, duration, "Fade");
}

Tween Tween::Fade(UI::Graphic* graphic, float alpha, float duration) {
    return ColorOf(
        graphic, [graphic] { return graphic->GetColor(); }, [graphic](Color c) { graphic->SetColor(c); },
        {0, 0, 0, alpha}, true, duration, "Fade");
}

// A group has only an alpha, so it is wrapped in a white colour to fit the colour channel, and the
// setter ignores the other parts.
Tween Tween::Fade(UI::CanvasGroup* group, float alpha, float duration) {
    return ColorOf(
        group, [group] { return Color(1, 1, 1, group->Alpha()); }, [group](Color c) { group->SetAlpha(c.a); },
        {0, 0, 0, alpha}, true, duration, "Fade");
}

// There is no target here, so whatever the getter and setter capture must outlive the tween, or
// SetTarget must tie the tween to an object that does.
Tween Tween::To(std::function<float()> getter, std::function<void(float)> setter, float to, float duration) {
    return Make(nullptr, std::make_unique<ValueChannel<float>>(std::move(getter), std::move(setter), to), duration, "To");
}

Tween Tween::To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, const Vector3& to,
                float duration) {
    return Make(nullptr, std::make_unique<ValueChannel<Vector3>>(std::move(getter), std::move(setter), to), duration,
                "To");
}

Tween Tween::To(std::function<Color()> getter, std::function<void(Color)> setter, const Color& to, float duration) {
    return Make(nullptr, std::make_unique<ValueChannel<Color>>(std::move(getter), std::move(setter), to), duration, "To");
}

Tween Tween::Fade(std::function<Color()> getter, std::function<void(Color)> setter, float alpha, float duration) {
    return Make(nullptr, std::make_unique<AlphaChannel>(std::move(getter), std::move(setter), alpha), duration, "Fade");
}

Tween Tween::Float(float from, float to, float duration, std::function<void(float)> setter) {
    return Make(nullptr, std::make_unique<FloatChannel>(from, to, std::move(setter)), duration, "Float");
}

// With no channel and zero length, the tween completes in the update where its delay runs out. The
// callback sits in the ordinary onComplete slot: a later OnComplete on the handle replaces it, and
// a kill without completing drops it.
Tween Tween::DelayedCall(float delay, std::function<void()> callback) {
    Tween t = Make(nullptr, nullptr, 0.0f, "DelayedCall");
    t.SetDelay(delay).OnComplete(std::move(callback));
    return t;
}

int Tween::KillAll(const Object* target, bool complete) {
    TweenRunner* runner = TweenRunner::Current();
    // A null target has to stop here, as it would otherwise compare equal to the empty target of
    // tweens that have none.
    if (!runner || !target) return 0;
    int killed = 0;
    // By index: killing runs callbacks, which may add tweens.
    for (std::size_t k = 0; k < runner->_active.size(); ++k) {
        const std::uint32_t index = runner->_active[k];
        TweenRunner::Record& r = runner->At(index);
        // Tweens given to a sequence can stay in the active list until the next update, so they
        // are skipped by their parent and left to the sequence.
        if (r.killed || r.parent != TweenRunner::kNone || r.target.Get() != target) continue;
        runner->Kill(index, complete);
        ++killed;
    }
    return killed;
}

Tween& Tween::SetEase(eEaseCurveType curve) {
    if (auto* r = Get()) {
        r->ease = curve;
        // The record's ease field always holds some curve, so this flag is what tells the runner
        // to use it instead of linear progress.
        r->eased = true;
    }
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (auto* r = Get()) {
        // Any negative count becomes -1 and 0 becomes 1: -5 is stored as -1, 3 stays 3.
        r->loops = loops < 0 ? -1 : std::max(1, loops);
        r->loopType = type;
    }
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    // An infinite delay would keep the tween waiting forever, so values that are not finite count
    // as no delay, as do negative ones.
    if (auto* r = Get()) r->delay = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
    return *this;
}

Tween& Tween::SetIgnoreTimeScale(bool ignore) {
    if (auto* r = Get()) r->ignoreTimeScale = ignore;
    return *this;
}

Tween& Tween::SetTarget(Object* target) {
    if (auto* r = Get()) {
        // Applies to any tween that has both a channel and a target, so a value tween accepts a
        // target once and then keeps it. A delayed call has no channel and can be given another
        // target, or null to release it.
        if (r->channel && r->hasTarget) {
            Log::Warning("[Tween] SetTarget: a node tween keeps the node it moves as its target");
            return *this;
        }
        r->target = Ref<Object>(target);
        // Kept apart from the reference so that the runner can tell a tween that never had a
        // target from one whose target has been destroyed.
        r->hasTarget = target != nullptr;
    }
    return *this;
}

// Each slot holds one callback, and setting it again replaces the earlier one. The runner calls a
// copy, so a callback may replace itself while it runs.
Tween& Tween::OnStart(std::function<void()> callback) {
    if (auto* r = Get()) TweenRunner::Current()->CallbacksOf(*r).onStart = std::move(callback);
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
    if (auto* r = Get()) TweenRunner::Current()->CallbacksOf(*r).onUpdate = std::move(callback);
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    if (auto* r = Get()) TweenRunner::Current()->CallbacksOf(*r).onComplete = std::move(callback);
    return *this;
}

Tween& Tween::OnKill(std::function<void()> callback) {
    if (auto* r = Get()) TweenRunner::Current()->CallbacksOf(*r).onKill = std::move(callback);
    return *this;
}

void Tween::Kill(bool complete) {
    auto* r = Get();
    if (!r || r->killed) return;
    if (r->parent != TweenRunner::kNone) {
        Log::Warning("[Tween] Kill: a tween inside a sequence ends with its sequence; kill the sequence instead");
        return;
    }
    TweenRunner* runner = TweenRunner::Current();
    // Completing a sequence goes through the runner's Advance, which returns early for a paused
    // tween, so the pause is lifted first.
    r->paused = false;
    runner->Kill(_index, complete);
}

// Holds the delay as well as the played time. A paused tween still ends when its target is
// destroyed, and a part of a sequence ignores its own pause because the sequence sets its time.
void Tween::Pause() {
    if (auto* r = Get()) r->paused = true;
}

void Tween::Play() {
    if (auto* r = Get()) r->paused = false;
}

bool Tween::IsActive() const {
    auto* r = Get();
    return r && !r->killed;
}

// Also true while the tween is still waiting out its delay.
bool Tween::IsPlaying() const {
    auto* r = Get();
    return r && !r->killed && !r->paused;
}

// The runner adds whole frame times without cutting at the end, so a 0.5 s tween stepped by 0.3 s
// reads 0.6 in its completion callback.
float Tween::Elapsed() const {
    auto* r = Get();
    return r ? static_cast<float>(r->elapsed) : 0.0f;
}

float Tween::Duration() const {
    auto* r = Get();
    if (!r) return 0.0f;
    // A sequence's length comes from its laid-out items, not from the record's own duration. Delay
    // and loops are left out: 2 s played three times after a 1 s delay gives 2.
    return r->sequence ? static_cast<float>(r->sequence->length) : r->duration;
}

}  // namespace Engine
