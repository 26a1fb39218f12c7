// Colliders join their world's physics scene while they are enabled on an active node.
#include "engine/physics/Collider.h"

#include "engine/core/Node.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/reflect/Reflect.h"

namespace Engine {

void Collider::OnEnable() {
    if (PhysicsScene* scene = PhysicsScene::For(GetNode()->GetWorld())) scene->Add(this);
}

void Collider::OnDisable() {
    if (_scene) _scene->Remove(this);
}

Collider::~Collider() {
    if (_scene) _scene->Remove(this);
}

TAMARISK_REFLECT_CLASS(Collider, "Engine.Collider") { type.Base<Behaviour>(); }

}  // namespace Engine
