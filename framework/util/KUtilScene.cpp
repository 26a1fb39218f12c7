#include "framework/util/KUtilScene.h"

#include "engine/core/Layers.h"
#include "engine/base/Log.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"

#include <algorithm>
#include <map>
#include <memory>
#include <unordered_map>

namespace Kvo::KUtil {

namespace Detail {
ComponentCache& SceneObjectComponentMap() {
    static ComponentCache cache;
    return cache;
}
}  // namespace Detail

namespace {

// FindCamera's answers by node id; a camera that was destroyed or switched off reads
// as a miss and is looked up again.
std::unordered_map<std::uint64_t, Engine::Ref<Engine::Camera>>& SceneObjectCameraMap() {
    static std::unordered_map<std::uint64_t, Engine::Ref<Engine::Camera>> map;
    return map;
}

void CollectInto(const Engine::Node* parent, std::string_view name, std::vector<Engine::Node*>& out) {
    for (const auto& child : parent->Children()) {
        if (child->Name() == name) out.push_back(child.get());
        CollectInto(child.get(), name, out);
    }
}

Engine::Node* FindIn(const Engine::Node* parent, std::string_view name) {
    // Each child's subtree in turn: the parent itself is never a match.
    for (const auto& child : parent->Children())
        if (Engine::Node* found = child->FindInDescendants(name)) return found;
    return nullptr;
}

void CopyFields(const Engine::TypeInfo& type, const void* source, void* target) {
    for (const Engine::FieldInfo& field : type.Fields()) {
        try {
            field.Set(target, field.Get(source));
        } catch (const Engine::ReflectionError& e) {
            Engine::Log::Warning("[KUtil] CopyAllComponents: field " + std::string(field.Name()) + " of " +
                                 std::string(type.FullName()) + " was not copied: " + e.what());
        }
    }
}

// The source's field values and, between behaviours, its enabled flag.
void CopyState(const Engine::ObjectView& source, const Engine::Behaviour* sourceBehaviour, Engine::Component* target) {
    CopyFields(*source.type, source.address, Engine::TypeRegistry::Resolve(target).address);
    if (auto* targetBehaviour = dynamic_cast<Engine::Behaviour*>(target); targetBehaviour && sourceBehaviour)
        targetBehaviour->SetEnabled(sourceBehaviour->Enabled());
}

void CopyComponents(Engine::Node* src, Engine::Node* dest) {
    // Per type, how many of dest's components of that type have been used up.
    std::map<std::type_index, std::size_t> used;
    for (Engine::Component* component : src->GetComponents<Engine::Component>()) {
        const std::type_index exact(typeid(*component));
        const Engine::ObjectView view = Engine::TypeRegistry::Resolve(component);
        if (view.type->TypeIndex() != exact) {
            Engine::Log::Warning("[KUtil] CopyAllComponents: " + std::string(view.type->FullName()) + " on node '" +
                                 src->Path() + "' is a type that is not registered for reflection; it was not copied");
            continue;
        }
        std::size_t& index = used[exact];
        Engine::Component* target = nullptr;
        std::size_t seen = 0;
        for (Engine::Component* candidate : dest->GetComponents<Engine::Component>())
            if (std::type_index(typeid(*candidate)) == exact && seen++ == index) {
                target = candidate;
                break;
            }
        ++index;
        const auto* behaviour = dynamic_cast<const Engine::Behaviour*>(component);
        if (target) {
            CopyState(view, behaviour, target);
            continue;
        }
        if (!view.type->CanCreate()) {
            Engine::Log::Warning("[KUtil] CopyAllComponents: " + std::string(view.type->FullName()) +
                                 " cannot be made by reflection; it was not copied");
            continue;
        }
        // The copy gets its values before it joins the node, so its Awake sees them.
        std::unique_ptr<Engine::Component> made = view.type->CreateAs<Engine::Component>();
        CopyState(view, behaviour, made.get());
        dest->AddComponentInstance(std::move(made));
    }
}

void CopyTree(Engine::Node* src, Engine::Node* dest, bool allChildren) {
    CopyComponents(src, dest);
    if (!allChildren) return;
    // Taken before anything is made, so a destination inside the source is not revisited.
    std::vector<Engine::Ref<Engine::Node>> sources;
    for (const auto& child : src->Children()) sources.emplace_back(child.get());
    std::vector<Engine::Node*> claimed;
    for (const auto& ref : sources) {
        Engine::Node* child = ref.Get();
        if (!child) continue;
        Engine::Node* match = nullptr;
        for (const auto& candidate : dest->Children())
            if (candidate->Name() == child->Name() &&
                std::find(claimed.begin(), claimed.end(), candidate.get()) == claimed.end()) {
                match = candidate.get();
                break;
            }
        if (!match) {
            match = Engine::Node::Create(child->Name(), dest);
            match->SetLocalPosition(child->LocalPosition());
            match->SetLocalRotation(child->LocalRotation());
            match->SetLocalScale(child->LocalScale());
            match->SetLayer(child->Layer());
            match->SetTag(child->Tag());
        }
        claimed.push_back(match);
        CopyTree(child, match, true);
    }
}

}  // namespace

Engine::Node* CreateSceneObject(std::string name, Engine::Node* parentTM, bool resetTM) {
    Engine::Node* node = Engine::Node::Create(std::move(name), parentTM);
    if (resetTM) ResetTransform(node, true);
    return node;
}

void ResetTransform(Engine::Node* tm, bool scale) {
    if (!tm) return;
    tm->SetLocalPositionAndRotation(Engine::Math::Zero(), Engine::Math::Identity());
    if (scale) tm->SetLocalScale(Engine::Math::One());
}

void SetParent(Engine::Node* parent, Engine::Node* child, bool resetTM) {
    if (!child) return;
    child->SetParent(parent);
    if (resetTM) ResetTransform(child, true);
}

void DestroyAllChildren(Engine::Node* parent, bool destroyImmediate) {
    if (!parent) return;
    std::vector<Engine::Ref<Engine::Node>> children;
    for (const auto& child : parent->Children()) children.emplace_back(child.get());
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        Engine::Node* child = it->Get();
        if (!child) continue;
        if (destroyImmediate) {
            Engine::Object::DestroyImmediate(child);
            continue;
        }
        Engine::Object::Destroy(child);
    }
    // What waits for the end of the frame leaves the parent now. A child under an
    // inactive parent is switched off first, so the detach does not wake it.
    for (auto& ref : children)
        if (Engine::Node* child = ref.Get()) {
            if (!child->ActiveInHierarchy()) child->SetActive(false);
            child->SetParent(nullptr);
        }
}

Engine::Node* FindTransform(const Engine::Node* parent, std::string_view objName) {
    return parent ? FindIn(parent, objName) : nullptr;
}

std::vector<Engine::Node*> CollectTransforms(const Engine::Node* parent, std::string_view objName) {
    std::vector<Engine::Node*> out;
    if (parent) CollectInto(parent, objName, out);
    return out;
}

void CopyAllComponents(Engine::Node* srcGO, Engine::Node* destGO, bool allChildren) {
    if (!srcGO || !destGO || srcGO == destGO) return;
    CopyTree(srcGO, destGO, allChildren);
}

Engine::Camera* FindCamera(const Engine::Node* character) {
    if (!character) return nullptr;
    auto& map = SceneObjectCameraMap();
    if (auto it = map.find(character->InstanceId()); it != map.end()) {
        Engine::Camera* cached = it->second.Get();
        if (cached && cached->IsActiveAndEnabled() && cached->Sees(character->Layer())) return cached;
        map.erase(it);
    }
    Engine::Camera* chosen = nullptr;
    Engine::Camera* main = Engine::Camera::Main();
    if (main && main->Sees(character->Layer())) {
        chosen = main;
    } else {
        for (Engine::Camera* camera : Engine::Camera::AllCameras())
            if (camera->Sees(character->Layer()) && (!chosen || camera->Depth > chosen->Depth)) chosen = camera;
    }
    if (!chosen) {
        Engine::Log::Warning(
            "No camera exists with the CameraMonitor component. Has this component been added to a camera?");
        return nullptr;
    }
    // Entries of destroyed nodes go once the map has grown; node ids are never reused.
    if (map.size() >= 256) std::erase_if(map, [](const auto& item) { return !item.second; });
    map[character->InstanceId()] = chosen;
    return chosen;
}

void MoveToLayer(Engine::Node* root, int layer) {
    if (!root) return;
    if (layer < 0 || layer >= Engine::Layers::Count) {
        Engine::Log::Warning("[KUtil] MoveToLayer: layer " + std::to_string(layer) + " is outside 0 to 31; node '" +
                             root->Path() + "' keeps its layer");
        return;
    }
    root->Walk(true, [layer](const Engine::Node& n) {
        const_cast<Engine::Node&>(n).SetLayer(layer);
        return true;
    });
}

void SetLayer(Engine::Node* root, std::string_view layerName) {
    if (!root) return;
    const int layer = Engine::Layers::NameToLayer(layerName);
    if (layer < 0) {
        Engine::Log::Warning("[KUtil] SetLayer: there is no layer named '" + std::string(layerName) + "'; node '" +
                             root->Path() + "' keeps its layer");
        return;
    }
    MoveToLayer(root, layer);
}

bool InLayerMask(std::uint32_t layermask, int layer) {
    return (layermask & (1u << (static_cast<unsigned>(layer) & 31u))) != 0;
}

}  // namespace Kvo::KUtil
