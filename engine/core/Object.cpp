#include "engine/core/Object.h"

#include "engine/core/Component.h"
#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"

#include <atomic>

namespace Engine {

namespace {
std::atomic<std::uint64_t> g_nextId{1};

World* WorldOf(Object* object) {
    if (auto* node = dynamic_cast<Node*>(object)) return node->GetWorld();
    if (auto* component = dynamic_cast<Component*>(object)) return component->GetNode() ? component->GetNode()->GetWorld() : nullptr;
    return nullptr;
}
}  // namespace

Object::Object(std::string name)
    : _instanceId(g_nextId.fetch_add(1, std::memory_order_relaxed)),
      _name(std::move(name)),
      _life(std::make_shared<Detail::ObjectLife>()) {
    _life->object = this;
}

Object::~Object() {
    MarkDead();
    _life->freed = true;
}

void Object::Destroy(Object* object) {
    if (!object || !object->IsAlive() || object->_destroying) return;
    World* world = WorldOf(object);
    if (!world) {
        Log::Error("[Object] Destroy: '" + object->Name() + "' belongs to no world");
        return;
    }
    object->_destroying = true;
    world->QueueDestroy(object);
}

void Object::DestroyImmediate(Object* object) {
    if (!object || !object->IsAlive()) return;
    World* world = WorldOf(object);
    if (!world) {
        Log::Error("[Object] DestroyImmediate: '" + object->Name() + "' belongs to no world");
        return;
    }
    object->_destroying = true;
    world->DestroyNow(object);
}

}  // namespace Engine
