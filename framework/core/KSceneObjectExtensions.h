// Component lookups on scene nodes with per-node caches, and get-or-add. A cached
// lookup answers from its cache once it has an answer for the node and type: a
// component added later is not seen, one destroyed since reads as none. The caches key
// nodes by their run-wide id and hold Refs, so a destroyed node is never looked up or
// touched again.
#pragma once

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/reflect/TypeInfo.h"
#include "framework/util/KUtilComponentCache.h"

#include <string>
#include <vector>

namespace Engine::UI {
class Dropdown;
}

namespace Kvo {

class KSceneObjectExtensions {
public:
    // The node's own T; cached only when found.
    template <class T>
    static T* GetCachedComponent(Engine::Node* node) {
        return Cache(eCache::Component).FindOrLookUp<T>(node, [](Engine::Node* n) { return n->GetComponent<T>(); },
                                                        false);
    }
    // The nearest T on the node or its active ancestors; cached only when found.
    template <class T>
    static T* GetCachedParentComponent(Engine::Node* node) {
        return Cache(eCache::ParentComponent)
            .FindOrLookUp<T>(node, [](Engine::Node* n) { return n->GetComponentInParent<T>(); }, false);
    }
    // The first T on the node or its ancestors, active or not; none is cached too.
    template <class T>
    static T* GetCachedInactiveComponentInParent(Engine::Node* node) {
        return Cache(eCache::InactiveComponentInParent)
            .FindOrLookUp<T>(node, [](Engine::Node* n) { return n->GetComponentInParent<T>(true); }, true);
    }
    // All T of the node; cached on the first call.
    template <class T>
    static std::vector<T*> GetCachedComponents(Engine::Node* node) {
        return Cache(eCache::Components).FindOrLookUpAll<T>(node, [](Engine::Node* n) { return n->GetComponents<T>(); });
    }
    // All T of the node and its active ancestors; cached on the first call.
    template <class T>
    static std::vector<T*> GetCachedParentComponents(Engine::Node* node) {
        return Cache(eCache::ParentComponents)
            .FindOrLookUpAll<T>(node, [](Engine::Node* n) { return n->GetComponentsInParent<T>(); });
    }

    // The node's T (with hierachy: else the first on its active descendants), or a
    // new one added to the node.
    template <class T>
    static T* GetOrAddComponent(Engine::Node* node, bool hierachy = false) {
        if (!node) return nullptr;
        if (T* own = node->GetComponent<T>()) return own;
        if (hierachy)
            if (T* below = node->GetComponentInChildren<T>()) return below;
        return node->AddComponent<T>();
    }
    // The same by reflected type. Engine::ReflectionError when the type is not a
    // component type that reflection can make.
    static Engine::Component* GetOrAddComponent(Engine::Node* node, const Engine::TypeInfo& type,
                                                bool hierachy = false);

    // True when the handle was set but its node has been destroyed (false when empty).
    static bool IsDestroyed(const Engine::Ref<Engine::Node>& node) { return node.WasSet() && !node; }

    // The text of the drop-down's chosen option; empty without a drop-down or options.
    static std::string GetTextValue(const Engine::UI::Dropdown* dropdown);

    // Nodes with cached answers in all five caches (destroyed ones until they are swept).
    static std::size_t CachedNodeCount();

private:
    enum class eCache { Component, ParentComponent, InactiveComponentInParent, Components, ParentComponents, Max };
    static KUtil::ComponentCache& Cache(eCache which);
};

}  // namespace Kvo
