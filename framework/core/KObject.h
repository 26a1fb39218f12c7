// Base component of the framework's scene entities (windows, head-up displays, list
// items): a unique id, a log tag, its node's name, layer and placement as properties,
// movement and turning, reflective calls by name, a delayed call, and event
// registrations that undo themselves on deactivation or destruction.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/math/Math.h"
#include "engine/reflect/MemberInfo.h"
#include "engine/reflect/Value.h"
#include "framework/core/KEventDelegate.h"
#include "framework/core/KEventHandler.h"
#include "framework/core/eEntityEventAutoRemove.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Kvo {

class KObject : public Engine::Behaviour {
public:
    KObject();

    // Object::Destroy(object) stays callable beside the member Destroy().
    using Engine::Object::Destroy;

    // --- identity -----------------------------------------------------------------
    // The tag set, or the object's class name, taken at the first read when none is set.
    virtual const std::string& LogTag();
    virtual void SetLogTag(std::string tag);
    virtual std::int64_t Guid() const { return _guid; }
    virtual void SetGuid(std::int64_t guid) { _guid = guid; }
    virtual std::int64_t EntityGuid() const { return Guid(); }
    virtual void SetEntityGuid(std::int64_t guid) { SetGuid(guid); }
    // Name() and SetName() are those of the node (Component's).
    virtual int Layer() const { return GetNode()->Layer(); }
    virtual void SetLayer(int layer) { GetNode()->SetLayer(layer); }
    virtual bool IsEntity() const { return false; }
    // The parent node (its transform), or nullptr.
    virtual Engine::Node* ParentTransform() const { return GetNode()->Parent(); }

    // --- placement (angles in degrees) ---------------------------------------------
    virtual Engine::Vector3 LocalPosition() const { return GetNode()->LocalPosition(); }
    virtual void SetLocalPosition(const Engine::Vector3& p) { GetNode()->SetLocalPosition(p); }
    virtual Engine::Vector3 Position() const { return GetNode()->Position(); }
    virtual void SetPosition(const Engine::Vector3& p) { GetNode()->SetPosition(p); }
    // The position; subclasses may give another centre.
    virtual Engine::Vector3 CenterPosition() const { return Position(); }
    virtual void SetCenterPosition(const Engine::Vector3& p) { SetPosition(p); }
    // Headings in 0 to 360; writing one makes the rotation a pure heading.
    virtual float LocalRotationY() const;
    virtual void SetLocalRotationY(float degrees);
    virtual Engine::Quaternion LocalRotation() const { return GetNode()->LocalRotation(); }
    virtual void SetLocalRotation(const Engine::Quaternion& q) { GetNode()->SetLocalRotation(q); }
    virtual float RotationY() const;
    virtual void SetRotationY(float degrees);
    virtual Engine::Quaternion Rotation() const { return GetNode()->Rotation(); }
    virtual void SetRotation(const Engine::Quaternion& q) { GetNode()->SetRotation(q); }
    // Writing turns the object to look along the direction (world up).
    virtual Engine::Vector3 ForwardDirection() const { return GetNode()->Forward(); }
    virtual void SetForwardDirection(const Engine::Vector3& direction);
    // The world forward direction taken through the world-to-local matrix.
    virtual Engine::Vector3 LocalForwardDirection() const;
    virtual void SetLocalForwardDirection(const Engine::Vector3& direction);
    virtual Engine::Vector3 RightDirection() const { return GetNode()->Right(); }
    virtual Engine::Vector3 UpDirection() const { return GetNode()->Up(); }

    // --- movement ------------------------------------------------------------------
    // Whether cur_pos is within checkDist of dest_pos, or the step to nextPos passes it.
    static bool IsArriveDestination(const Engine::Vector3& cur_pos, const Engine::Vector3& dest_pos,
                                    const Engine::Vector3& nextPos, float checkDist = 0.1f);
    // The same with the distance measured in the horizontal plane.
    static bool IsArriveDestinationXZ(const Engine::Vector3& cur_pos, const Engine::Vector3& dest_pos,
                                      const Engine::Vector3& nextPos, float checkDist = 0.1f);
    // One step of movement toward the target in local space; true (and placed on the
    // target) on arrival. Call once per frame with movement = speed x frame time.
    virtual bool MoveTowards(const Engine::Vector3& target, float movement, bool lookAt = false,
                             float checkDist = 0.1f);
    virtual bool MoveTowardsXZ(const Engine::Vector3& target, float movement, bool lookAt = false,
                               float checkDist = 0.1f);
    // Turns the local rotation toward the target's horizontal direction by fraction t.
    void RotateTowards(const Engine::Vector3& target, float t);
    void LookAt(const KObject* target, bool interpolate = false, float rotationSpeed = 1.0f);
    void LookAt(const Engine::Vector3& pos, bool interpolate = false, float rotationSpeed = 1.0f);
    // interpolate has no effect.
    void LookRotation(const Engine::Quaternion& rotation, bool interpolate = false);
    // Moves the object's node under the given one, keeping its world placement.
    virtual void SetParent(Engine::Node* node);
    virtual void SetParent(Engine::Component* component);
    virtual void ResetTransform(bool scale = true);
    // The direction in the object's local space, as degrees off its forward axis:
    // 0 ahead, positive to the right, -180 to 180.
    float GetAngleFromForward(const Engine::Vector3& worldDirection) const;

    // --- reflective calls ----------------------------------------------------------
    // The object's registered method of that name called with the arguments; an empty
    // value when there is none or it returns nothing. Engine::ReflectionError when the
    // name has several overloads or the arguments do not fit.
    Engine::Value InvokeMethod(std::string_view methodName, std::span<Engine::Value> argus = {});
    // The id is not used here; subclasses that stand for several components use it.
    virtual Engine::Value InvokeMethod(std::int64_t component_guid, std::string_view methodName,
                                       std::span<Engine::Value> argus);
    const Engine::MethodInfo* FindMethod(std::string_view methodName) const;
    bool HasMethod(std::string_view methodName) const { return FindMethod(methodName) != nullptr; }

    // Calls back after delay seconds of scaled time, unless the object is deactivated or
    // destroyed first. An inactive object cannot start it: the engine logs an error and
    // nothing is called.
    void DelayRun(float delay, std::function<void()> callback);
    // Destroys the object's node at the end of the frame.
    virtual void Destroy();

    // --- events ----------------------------------------------------------------------
    // Registers on the object's own node (entity) or globally; the registration is undone
    // as autoRemove says. Handlers take 0 to 6 arguments.
    void RegisterEntityEvent(std::string_view eventName, const KEventDelegate& handler,
                             eEntityEventAutoRemove autoRemove = eEntityEventAutoRemove::Disable);
    void RegisterGlobalEvent(std::string_view eventName, const KEventDelegate& handler,
                             eEntityEventAutoRemove autoRemove = eEntityEventAutoRemove::Disable);
    template <class... A>
    void RegisterEntityEvent(std::string_view eventName, std::type_identity_t<std::function<void(A...)>> handler,
                             eEntityEventAutoRemove autoRemove = eEntityEventAutoRemove::Disable) {
        RegisterEntityEvent(eventName, KEventDelegate::From<A...>(std::move(handler)), autoRemove);
    }
    template <class... A>
    void RegisterGlobalEvent(std::string_view eventName, std::type_identity_t<std::function<void(A...)>> handler,
                             eEntityEventAutoRemove autoRemove = eEntityEventAutoRemove::Disable) {
        RegisterGlobalEvent(eventName, KEventDelegate::From<A...>(std::move(handler)), autoRemove);
    }
    // Undoes every automatic registration of that mode: a global one takes the whole
    // global event of its name (other listeners' handlers too), an entity one the whole
    // entry of its name on this node.
    void UnregisterAutoEvents(eEntityEventAutoRemove removeEvent);

protected:
    // Subclasses that override a hook call the base hook.
    void Awake() override {}
    void OnEnable() override {}
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct AutoRemoveEntry {
        bool isGlobal;
        eEntityEventAutoRemove mode;
        std::string eventName;
    };
    // Remembers a registration for UnregisterAutoEvents unless autoRemove is None.
    void NoteAutoRemove(bool isGlobal, std::string_view eventName, eEntityEventAutoRemove autoRemove);

    std::int64_t _guid;
    std::unique_ptr<std::vector<AutoRemoveEntry>> _autoRemoveEventNames;
    bool _destroyed = false;
    std::optional<std::string> _log_tag;
};

}  // namespace Kvo
