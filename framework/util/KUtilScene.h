// Scene-node helpers of KUtil: making, re-parenting, resetting and clearing nodes, tree
// search by name, the cached component lookup, copying components, layers and the
// camera that shows a node. Everything here is for the main thread.
#pragma once

#include "engine/core/Node.h"
#include "framework/util/KUtilComponentCache.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace Engine {
class Camera;
}

namespace Kvo::KUtil {

// A new active node of that name, under parentTM when given, with its local placement
// reset when resetTM.
Engine::Node* CreateSceneObject(std::string name, Engine::Node* parentTM = nullptr, bool resetTM = true);
// Local position 0, local rotation identity, and local scale 1 when scale.
void ResetTransform(Engine::Node* tm, bool scale = true);
// Moves the child under parent (keeping its world placement), then resets its local
// placement with scale when resetTM.
void SetParent(Engine::Node* parent, Engine::Node* child, bool resetTM = true);
// Destroys every child, from the last to the first (now, or at the end of the frame),
// and takes them all off the parent at once, so it can be refilled in the same frame.
void DestroyAllChildren(Engine::Node* parent, bool destroyImmediate = false);

// The first descendant of that exact name, depth first in child order (the parent
// itself is not considered); nullptr for a null parent.
Engine::Node* FindTransform(const Engine::Node* parent, std::string_view objName);
// Every descendant of that name, in the same pre-order.
std::vector<Engine::Node*> CollectTransforms(const Engine::Node* parent, std::string_view objName);

template <class T>
T* FindTransformComponent(const Engine::Node* parent, std::string_view objName) {
    Engine::Node* found = FindTransform(parent, objName);
    return found ? found->GetComponent<T>() : nullptr;
}
template <class T>
std::vector<T*> CollectTransformComponent(const Engine::Node* parent, std::string_view objName) {
    std::vector<T*> out;
    for (Engine::Node* node : CollectTransforms(parent, objName))
        if (T* component = node->GetComponent<T>()) out.push_back(component);
    return out;
}

namespace Detail {
// The cache behind GetComponentForType.
ComponentCache& SceneObjectComponentMap();
}  // namespace Detail

// The T on the node (on it or its active ancestors when allowParentComponents), looked
// up once per node and type and answered from the cache from then on, none included:
// the first call decides, later components and a changed flag are not seen.
template <class T>
T* GetComponentForType(Engine::Node* target, bool allowParentComponents = false) {
    return Detail::SceneObjectComponentMap().FindOrLookUp<T>(
        target,
        [allowParentComponents](Engine::Node* n) {
            return allowParentComponents ? n->GetComponentInParent<T>() : n->GetComponent<T>();
        },
        true);
}

// Copies the components of srcGO onto destGO through reflection: each component of a
// registered type goes onto destGO's component of the same type (the n-th onto the n-th)
// or onto a new one, field by field. With allChildren the same is done for every child
// of srcGO onto destGO's child of the same name, made when missing. Components of
// unregistered types are skipped with a warning.
void CopyAllComponents(Engine::Node* srcGO, Engine::Node* destGO, bool allChildren);

// The enabled camera that draws the node's layer: the main camera when it does, else the
// one of highest depth. Remembered per node while that camera stays enabled. None, with
// a warning, when no camera draws it.
Engine::Camera* FindCamera(const Engine::Node* character);

// Sets the layer of the node and of all its descendants; a layer outside 0 to 31 (an
// unknown layer name) is refused with a warning.
void MoveToLayer(Engine::Node* root, int layer);
void SetLayer(Engine::Node* root, std::string_view layerName);
// Whether the bit of the layer (taken mod 32, as a shift count) is set in the mask.
bool InLayerMask(std::uint32_t layermask, int layer);

}  // namespace Kvo::KUtil
