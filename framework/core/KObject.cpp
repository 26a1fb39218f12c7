/*
 * Gives scene components movement steps, turning, calls by method name and event registrations
 * that clean up after themselves. Movement and turning go through the virtual placement accessors,
 * so a subclass that overrides those also redirects them. Both move methods share one step
 * function and pass in their own arrival test. Automatic registrations are noted in a list and
 * handed to KEventHandler; OnDisable and OnDestroy then undo the notes of their own mode.
 */
#include "framework/core/KObject.h"

#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/reflect/Reflect.h"
#include "framework/core/KSingleton.h"
#include "framework/util/KUtilGeometry.h"
#include "framework/util/KUtilId.h"
#include "framework/util/KUtilScene.h"

#include <algorithm>
#include <cmath>

namespace Kvo {

namespace {

// Angle between two vectors in degrees, from the dot product over the product of the lengths;
// (1,0,0) and (-1,0,0) give a cosine of -1 and so 180.
float ArriveAngle(const Engine::Vector3& a, const Engine::Vector3& b) {
    const double root = std::sqrt(static_cast<double>(Engine::Math::SqrMagnitude(a)) *
                                  static_cast<double>(Engine::Math::SqrMagnitude(b)));
    // A zero vector has no direction. Returning 0 means that a step landing exactly on the target
    // does not count as passing it; the distance test reports the arrival on the next call.
    if (root < 1e-15) return 0.0f;
    // Rounding can push the quotient slightly beyond 1 or -1, where acos would return NaN.
    const double cosine = std::clamp(static_cast<double>(Engine::Math::Dot(a, b)) / root, -1.0, 1.0);
    return static_cast<float>(std::acos(cosine) * 180.0 / 3.14159265358979323846);
}

// Turns a unit direction toward another by fraction t along the great circle.
Engine::Vector3 SlerpDirection(const Engine::Vector3& from, const Engine::Vector3& to, float t) {
    // The full turn is scaled by blending it from the identity, then applied to the start
    // direction: with t = 0.5 and directions 90 degrees apart, the result lies 45 degrees along.
    const Engine::Quaternion turn = Engine::Math::FromToRotation(from, to);
    return Engine::Math::Slerp(Engine::Math::Identity(), turn, t) * from;
}

using ArriveTest = bool (*)(const Engine::Vector3& cur_pos, const Engine::Vector3& dest_pos,
                            const Engine::Vector3& nextPos, float checkDist);

// One step of MoveTowards or MoveTowardsXZ; they differ only in the arrival test.
bool StepTowards(KObject& self, ArriveTest arrived, const Engine::Vector3& target, float movement, bool lookAt,
                 float checkDist) {
    // Works in local space. From z = 0 toward z = 10 with movement 3, next is z = 3 and the target
    // is still ahead. From z = 9, next would be z = 12, beyond the target, so the object is put on
    // z = 10 instead of overshooting.
    const Engine::Vector3 p = self.LocalPosition();
    const Engine::Vector3 dir = Engine::Math::Normalize(target - p);
    const Engine::Vector3 next = p + dir * movement;
    if (arrived(p, target, next, checkDist)) {
        self.SetLocalPosition(target);
        return true;
    }
    // Turned on moving steps only; the arriving step returns above and leaves the rotation as it
    // was.
    if (lookAt) self.SetLocalRotation(Engine::Math::LookRotation(dir));
    self.SetLocalPosition(next);
    return false;
}

// The callback is taken by value so that it lives in the coroutine's frame during the wait, after
// DelayedCall's caller has returned.
Engine::Routine DelayedCall(float delay, std::function<void()> callback) {
    co_await Engine::WaitForSeconds{delay};
    if (callback) callback();
}

}  // namespace

KObject::KObject() : _guid(KUtil::CreateUniqueId()) {}

const std::string& KObject::LogTag() {
    // Cached at the first read. A read from a base class constructor would fix the base's name,
    // because typeid then sees just the part built so far.
    if (!_log_tag) {
        const Engine::ObjectView view = Engine::TypeRegistry::Resolve(this);
        // The registered name is used when the resolved type is exactly the object's dynamic type.
        // Otherwise the name comes from typeid, so the tag still names the real class and not
        // another one.
        _log_tag = view.type->TypeIndex() == std::type_index(typeid(*this))
                       ? std::string(view.type->Name())
                       : KSingletonDetail::ClassName(typeid(*this));
    }
    return *_log_tag;
}

void KObject::SetLogTag(std::string tag) { _log_tag = std::move(tag); }

float KObject::LocalRotationY() const { return Engine::Math::ToEuler(LocalRotation()).y; }

void KObject::SetLocalRotationY(float degrees) { SetLocalRotation(Engine::Math::Euler(0.0f, degrees, 0.0f)); }

float KObject::RotationY() const { return Engine::Math::ToEuler(Rotation()).y; }

void KObject::SetRotationY(float degrees) { SetRotation(Engine::Math::Euler(0.0f, degrees, 0.0f)); }

void KObject::SetForwardDirection(const Engine::Vector3& direction) {
    SetRotation(Engine::Math::LookRotation(direction, Engine::Math::Up()));
}

Engine::Vector3 KObject::LocalForwardDirection() const {
    return Engine::Math::MultiplyVector(GetNode()->WorldToLocalMatrix(), ForwardDirection());
}

void KObject::SetLocalForwardDirection(const Engine::Vector3& direction) {
    SetLocalRotation(Engine::Math::LookRotation(direction, Engine::Math::Up()));
}

bool KObject::IsArriveDestination(const Engine::Vector3& cur_pos, const Engine::Vector3& dest_pos,
                                  const Engine::Vector3& nextPos, float checkDist) {
    if (Engine::Math::Distance(cur_pos, dest_pos) < checkDist) return true;
    // The vectors to the target before and after the step point the same way while it is ahead and
    // opposite ways once it is passed: at 9, stepping to 12 with the target at 10, they are +1 and
    // -3, which is 180 degrees. Exactly 90 is not an arrival.
    return ArriveAngle(dest_pos - cur_pos, dest_pos - nextPos) > 90.0f;
}

bool KObject::IsArriveDestinationXZ(const Engine::Vector3& cur_pos, const Engine::Vector3& dest_pos,
                                    const Engine::Vector3& nextPos, float checkDist) {
    if (KUtil::DistanceXZ(dest_pos, cur_pos) < checkDist) return true;
    return ArriveAngle(KUtil::MakeDirectionXZ(cur_pos, dest_pos, false), dest_pos - nextPos) > 90.0f;
}

bool KObject::MoveTowards(const Engine::Vector3& target, float movement, bool lookAt, float checkDist) {
    return StepTowards(*this, &KObject::IsArriveDestination, target, movement, lookAt, checkDist);
}

bool KObject::MoveTowardsXZ(const Engine::Vector3& target, float movement, bool lookAt, float checkDist) {
    // Just the arrival test is horizontal; the step itself still follows the full direction to the
    // target, height included.
    return StepTowards(*this, &KObject::IsArriveDestinationXZ, target, movement, lookAt, checkDist);
}

void KObject::RotateTowards(const Engine::Vector3& target, float t) {
    const Engine::Vector3 position = Position();
    // Almost straight above or below the target there is no stable heading, so the rotation is
    // left alone.
    if (KUtil::DistanceXZ(target, position) < 0.1f) return;
    const Engine::Quaternion look = Engine::Math::LookRotation(KUtil::MakeDirectionXZ(position, target, false));
    SetLocalRotation(Engine::Math::Slerp(LocalRotation(), look, t));
}

void KObject::LookAt(const KObject* target, bool interpolate, float rotationSpeed) {
    if (target) LookAt(target->Position(), interpolate, rotationSpeed);
}

void KObject::LookAt(const Engine::Vector3& pos, bool interpolate, float rotationSpeed) {
    Engine::Vector3 dir = Engine::Math::Normalize(pos - Position());
    // A usable direction has length 1 after normalizing; a length near 0 means there is nowhere to
    // face, and the rotation is kept.
    if (Engine::Math::Magnitude(dir) <= 0.1f) return;
    // The fraction applies to the angle still left, so repeated calls slow down toward the end: a
    // frame of 0.02 s at speed 5 covers 0.1 of it. This expects one call per frame.
    if (interpolate) dir = SlerpDirection(ForwardDirection(), dir, Engine::Time::DeltaTime() * rotationSpeed);
    SetRotation(Engine::Math::LookRotation(dir));
}

void KObject::LookRotation(const Engine::Quaternion& rotation, bool) { SetRotation(rotation); }

void KObject::SetParent(Engine::Node* node) { GetNode()->SetParent(node, true); }

void KObject::SetParent(Engine::Component* component) {
    // A null component is ignored, whereas the node overload passes a null node on.
    if (component) SetParent(component->GetNode());
}

void KObject::ResetTransform(bool scale) { KUtil::ResetTransform(GetNode(), scale); }

float KObject::GetAngleFromForward(const Engine::Vector3& worldDirection) const {
    const Engine::Vector3 local = GetNode()->InverseTransformDirection(worldDirection);
    // Taking x before z measures from the forward axis: local (1,0,0) gives 90 and (0,0,1) gives
    // 0. The local height plays no part.
    return std::atan2(local.x, local.z) * Engine::Math::Rad2Deg;
}

const Engine::MethodInfo* KObject::FindMethod(std::string_view methodName) const {
    const Engine::ObjectView view = Engine::TypeRegistry::Resolve(this);
    const auto overloads = view.type->FindMethods(methodName);
    if (overloads.empty()) return nullptr;
    // Picking one overload silently could call the wrong method, so this throws. HasMethod goes
    // through here and throws for such a name too.
    if (overloads.size() > 1)
        throw Engine::ReflectionError("The method name " + std::string(methodName) + " of " +
                                      std::string(view.type->FullName()) +
                                      " is ambiguous: it has several overloads; call one of them through its "
                                      "MethodInfo instead");
    return overloads.front();
}

Engine::Value KObject::InvokeMethod(std::string_view methodName, std::span<Engine::Value> argus) {
    const Engine::MethodInfo* method = FindMethod(methodName);
    if (!method) return {};
    // The address comes from the same kind of resolution that gave FindMethod its type, so that
    // method and object pointer match.
    return method->Invoke(Engine::TypeRegistry::Resolve(this).address, argus);
}

Engine::Value KObject::InvokeMethod(std::int64_t, std::string_view methodName, std::span<Engine::Value> argus) {
    return InvokeMethod(methodName, argus);
}

void KObject::DelayRun(float delay, std::function<void()> callback) {
    StartRoutine(DelayedCall(delay, std::move(callback)));
}

void KObject::Destroy() { Engine::Object::Destroy(GetNode()); }

void KObject::NoteAutoRemove(bool isGlobal, std::string_view eventName, eEntityEventAutoRemove autoRemove) {
    // Without a note the registration outlives deactivation and destruction of this object until
    // someone unregisters it.
    if (autoRemove == eEntityEventAutoRemove::None) return;
    // The list is created at the first note, so objects without automatic events carry just a null
    // pointer.
    if (!_autoRemoveEventNames) _autoRemoveEventNames = std::make_unique<std::vector<AutoRemoveEntry>>();
    _autoRemoveEventNames->push_back({isGlobal, autoRemove, std::string(eventName)});
}

void KObject::RegisterEntityEvent(std::string_view eventName, const KEventDelegate& handler,
                                  eEntityEventAutoRemove autoRemove) {
    NoteAutoRemove(false, eventName, autoRemove);
    KEventHandler::RegisterEvent(GetNode(), eventName, handler);
}

void KObject::RegisterGlobalEvent(std::string_view eventName, const KEventDelegate& handler,
                                  eEntityEventAutoRemove autoRemove) {
    NoteAutoRemove(true, eventName, autoRemove);
    KEventHandler::RegisterEvent(eventName, handler);
}

void KObject::UnregisterAutoEvents(eEntityEventAutoRemove removeEvent) {
    // Null when nothing was ever noted, and again after OnDestroy has dropped the list.
    if (!_autoRemoveEventNames) return;
    // Taken out first: an unregistration that reaches back into this object sees a
    // consistent list.
    std::vector<AutoRemoveEntry> matching;
    std::erase_if(*_autoRemoveEventNames, [&](AutoRemoveEntry& e) {
        // Other modes stay noted: with "A" noted for Disable and "B" for Destroy, deactivation
        // undoes "A" and keeps "B".
        if (e.mode != removeEvent) return false;
        matching.push_back(std::move(e));
        return true;
    });
    for (const AutoRemoveEntry& entry : matching) {
        if (entry.isGlobal) KEventHandler::UnregisterEvent(entry.eventName);
        else KEventHandler::UnregisterEvent(GetNode(), entry.eventName);
    }
}

// OnEnable does not restore what is undone here, so a subclass that needs such events after
// reactivation must register them again each time.
void KObject::OnDisable() { UnregisterAutoEvents(eEntityEventAutoRemove::Disable); }

void KObject::OnDestroy() {
    // A repeated call does nothing.
    if (_destroyed) return;
    UnregisterAutoEvents(eEntityEventAutoRemove::Destroy);
    // Disable notes still held at this point are dropped without unregistering; undoing those is
    // the task of OnDisable.
    _autoRemoveEventNames.reset();
    _destroyed = true;
}

TAMARISK_REFLECT_CLASS(KObject, "Kvo.KObject") {
    using T = KObject;
    // FindMethod looks methods up by these strings, so changing one breaks the callers that use
    // the name.
    type.Base<Engine::Behaviour>()
        .Method("ResetTransform", &T::ResetTransform, {"scale"})
        .Method("GetAngleFromForward", &T::GetAngleFromForward, {"worldDirection"})
        .Method("IsEntity", &T::IsEntity);
}

}  // namespace Kvo
