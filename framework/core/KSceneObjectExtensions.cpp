/*
 * Backs the header's cached lookups with storage and adds get-or-add for a type known only at run
 * time. The header's templates and the node count reach the same caches through one accessor, so
 * their state is program-wide. Get-or-add searches first and creates last.
 */
#include "framework/core/KSceneObjectExtensions.h"

#include "engine/reflect/Reflect.h"
#include "engine/ui/Dropdown.h"

#include <array>
#include <memory>
#include <string>

namespace Kvo {

// Built on the first call; Max only sizes the array and is not a valid index.
KUtil::ComponentCache& KSceneObjectExtensions::Cache(eCache which) {
    static std::array<KUtil::ComponentCache, static_cast<std::size_t>(eCache::Max)> caches;
    return caches[static_cast<std::size_t>(which)];
}

// Sums per cache, so a node with answers in two caches counts twice.
std::size_t KSceneObjectExtensions::CachedNodeCount() {
    std::size_t count = 0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(eCache::Max); ++i)
        count += Cache(static_cast<eCache>(i)).NodeCount();
    return count;
}

Engine::Component* KSceneObjectExtensions::GetOrAddComponent(Engine::Node* node, const Engine::TypeInfo& type,
                                                             bool hierachy) {
    if (!node) return nullptr;
    if (!type.IsA(Engine::TypeOf<Engine::Component>()))
        throw Engine::ReflectionError("GetOrAddComponent: " + std::string(type.FullName()) +
                                      " is not a component type");
    auto ofType = [&type](const Engine::Node& n) -> Engine::Component* {
        // Matches on each component's resolved type, so a request for a base type accepts a
        // derived component.
        for (Engine::Component* c : n.GetComponents<Engine::Component>())
            if (Engine::TypeRegistry::Resolve(c).type->IsA(type)) return c;
        return nullptr;
    };
    if (Engine::Component* own = ofType(*node)) return own;
    if (hierachy) {
        Engine::Component* below = nullptr;
        node->Walk(false, [&](const Engine::Node& n) {
            below = ofType(n);
            return below == nullptr;
        });
        if (below) return below;
    }
    // Checked only once the search has failed: an abstract type can still return an existing
    // component.
    if (!type.CanCreate() || type.IsAbstract())
        throw Engine::ReflectionError("GetOrAddComponent: " + std::string(type.FullName()) +
                                      " cannot be made by reflection; register it with a default constructor");
    return node->AddComponentInstance(type.CreateAs<Engine::Component>());
}

std::string KSceneObjectExtensions::GetTextValue(const Engine::UI::Dropdown* dropdown) {
    return dropdown ? dropdown->SelectedText() : std::string();
}

}  // namespace Kvo
