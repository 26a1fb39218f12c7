// Reflection of the scene-graph base classes, so that documents and lookups by type
// name can name them and handles can point at them.
#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/reflect/Reflect.h"

namespace Engine {

TAMARISK_REFLECT_CLASS(Object, "Engine.Object") {}
TAMARISK_REFLECT_CLASS(Node, "Engine.Node") { type.Base<Object>(); }
TAMARISK_REFLECT_CLASS(Component, "Engine.Component") { type.Base<Object>(); }
TAMARISK_REFLECT_CLASS(Behaviour, "Engine.Behaviour") { type.Base<Component>(); }

}  // namespace Engine
