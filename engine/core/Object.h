// Base of everything in the scene graph (nodes and components): a run-wide id that
// is never reused, a name, and the liveness token that Ref<T> handles observe.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Engine {

class Object;

namespace Detail {
// Shared between an object and every Ref to it; cleared when the object dies, so a
// Ref never dereferences freed memory.
struct ObjectLife {
    Object* object = nullptr;
    // Set by the destructor: the engine's teardown uses it to tell an object marked dead
    // (memory still there) from one already freed by a hook that destroyed its owner.
    bool freed = false;
};
}  // namespace Detail

class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    // Unique for the whole run; a new object never gets the id of a destroyed one.
    std::uint64_t InstanceId() const { return _instanceId; }

    virtual const std::string& Name() const { return _name; }
    virtual void SetName(std::string name) { _name = std::move(name); }

    // True once Destroy was called (the object still lives until the end of the frame).
    bool IsDestroying() const { return _destroying; }
    // False once the object is gone; a Ref reads null from then on.
    bool IsAlive() const { return _life->object != nullptr; }

    // Destruction at the end of the current frame; calling it twice is harmless.
    static void Destroy(Object* object);
    // Destruction now, inside the caller's call.
    static void DestroyImmediate(Object* object);

protected:
    explicit Object(std::string name = {});
    // Marks the object dead for every Ref; called once its teardown callbacks have run.
    void MarkDead() { _life->object = nullptr; }

private:
    template <class T>
    friend class Ref;
    friend class World;

    std::uint64_t _instanceId;
    std::string _name;
    std::shared_ptr<Detail::ObjectLife> _life;
    bool _destroying = false;
};

}  // namespace Engine
