#include "engine/resources/Prefab.h"

#include "engine/core/Component.h"
#include "engine/core/Layers.h"
#include "engine/base/JsonText.h"
#include "engine/base/Log.h"
#include "engine/base/Utf8.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/reflect/JsonBinding.h"
#include "engine/reflect/Reflect.h"
#include "engine/resources/Resources.h"

#include <algorithm>
#include <cstdint>

namespace Engine {

using json = nlohmann::json;

namespace {

// Prefabs being parsed on this thread, outermost first: a document that nests itself is refused.
thread_local std::vector<std::string> t_parsing;

// Each nested prefab is parsed (and trial-built) inside the parse of the one that names
// it, so a chain of files nested without end would overflow the stack before any build
// could see its depth. The chain stops at the builder's own depth limit: every file in it
// adds at least one level of nodes.
constexpr std::size_t kMaxNestingDepth = 256;
// Nodes of a prefab with all its instances, counted before the trial build: ten
// instances of ten instances of ... grow a 2 KB chain of files past any memory. The
// largest scene we ship has a few thousand.
constexpr std::size_t kMaxNodes = 65536;

std::size_t SaturatingAdd(std::size_t a, std::size_t b) { return b > SIZE_MAX - a ? SIZE_MAX : a + b; }

std::string Child(const std::string& place, std::string_view key) { return place + "/" + std::string(key); }
std::string Child(const std::string& place, std::size_t index) { return place + "/" + std::to_string(index); }

// Line and column of a byte offset, for parse errors.
std::string LineColumn(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

Vector3 ReadVector3(const json& j, const std::string& place) {
    if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() || !j[2].is_number())
        throw JsonBindingError(place, "expected [x, y, z]");
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

Quaternion ReadRotation(const json& j, const std::string& place) {
    if (j.is_array() && j.size() == 4 && std::all_of(j.begin(), j.end(), [](const json& v) { return v.is_number(); }))
        return glm::normalize(Math::Quat(j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>()));
    if (j.is_array() && j.size() == 3) return Math::Euler(ReadVector3(j, place));
    throw JsonBindingError(place, "expected Euler angles [x, y, z] in degrees or a quaternion [x, y, z, w]");
}

}  // namespace

// Builds one document's trees; nested prefabs are built through the same builder so
// that their ids and references live in one table.
struct PrefabBuilder {
    struct Fixup {
        void* handle;
        const TypeInfo* type;
        std::string id;
        std::string where;  // "'path' at /place"
        // The component whose field holds the reference (none for other objects) and the
        // field's name, so a reference that does not resolve is named as the interface
        // names its events: "Type on 'Node/Path', field name".
        const Component* owner;
        std::string field;
    };

    Resources* resources = nullptr;
    std::unordered_map<std::string, Object*> ids;
    std::vector<Fixup> fixups;
    int anonymous = 0;
    // How deep the node being built sits, nested prefabs included. Trees are built, woken
    // and destroyed recursively, so a document nested without end would overflow the stack;
    // no real scene comes near the limit.
    static constexpr std::size_t kMaxDepth = 256;
    std::size_t depth = 0;

    static std::string Where(const Prefab& prefab, const std::string& place) {
        return "'" + prefab._sourcePath + "' at " + (place.empty() ? "/" : place);
    }
    [[noreturn]] static void Fail(const Prefab& prefab, const std::string& place, const std::string& message) {
        throw ResourceError("Prefab " + Where(prefab, place) + ": " + message);
    }
    // The error already starts with its place.
    [[noreturn]] static void Fail(const Prefab& prefab, const JsonBindingError& error) {
        throw ResourceError("Prefab '" + prefab._sourcePath + "' at " + error.what());
    }

    void Register(const Prefab& prefab, const std::string& id, Object* object, const std::string& place) {
        if (!ids.emplace(id, object).second) Fail(prefab, place, "the id '" + id + "' is used twice");
    }

    // The document, id prefix, object and place whose fields are being read, for the hooks.
    const Prefab* current = nullptr;
    const std::string* currentPrefix = nullptr;
    const Component* currentOwner = nullptr;
    const std::string* currentFields = nullptr;

    // The field a place under the fields being read belongs to: its first segment.
    std::string FieldOf(const std::string& place) const {
        if (!currentFields || place.size() <= currentFields->size() + 1) return {};
        std::string segment = place.substr(currentFields->size() + 1);
        segment = segment.substr(0, segment.find('/'));
        std::string field;
        for (std::size_t i = 0; i < segment.size(); ++i) {
            if (segment[i] == '~' && i + 1 < segment.size() && (segment[i + 1] == '0' || segment[i + 1] == '1')) {
                field += segment[++i] == '0' ? '~' : '/';
            } else {
                field += segment[i];
            }
        }
        return field;
    }
    JsonBindingHooks hooks = MakeHooks();

    JsonBindingHooks MakeHooks() {
        JsonBindingHooks hooks;
        hooks.reference = [this](void* handle, const TypeInfo& type, const std::string& id, const std::string& place) {
            fixups.push_back({handle, &type, *currentPrefix + id, Where(*current, place), currentOwner, FieldOf(place)});
        };
        hooks.asset = [this](const TypeInfo& assetType, const std::string& path, const std::string& place) -> std::shared_ptr<void> {
            std::shared_ptr<Asset> asset;
            try {
                asset = resources->LoadByType(assetType.TypeIndex(), path);
            } catch (const ResourceError& e) {
                throw JsonBindingError(place, e.what());
            }
            ObjectView view = TypeRegistry::Resolve(asset.get());
            void* adjusted = view.type->UpcastTo(view.address, assetType);
            if (!adjusted) throw JsonBindingError(place, "the asset '" + path + "' is not a " + std::string(assetType.FullName()));
            return std::shared_ptr<void>(asset, adjusted);
        };
        return hooks;
    }

    void ApplyFields(const Prefab& prefab, const TypeInfo& type, void* object, const json& fields,
                     const std::string& place, const std::string& prefix) {
        current = &prefab;
        currentPrefix = &prefix;
        currentOwner = type.IsA(TypeOf<Component>()) ? static_cast<const Component*>(type.UpcastTo(object, TypeOf<Component>())) : nullptr;
        currentFields = &place;
        try {
            ReadJson(fields, type, object, hooks, place);
        } catch (const JsonBindingError& e) {
            Fail(prefab, e);
        } catch (const std::exception& e) {
            Fail(prefab, place, e.what());
        }
    }

    // Name, activity, static flag, layer, tag and placement; any other key is an error.
    void ApplyNodeProperties(const Prefab& prefab, Node& node, const json& j, const std::string& place,
                             std::initializer_list<std::string_view> allowed) {
        for (const auto& [entryKey, value] : j.items()) {
            const std::string& key = entryKey;  // lambdas cannot capture structured bindings in every compiler
            auto at = [&] { return Child(place, key); };
            try {
                if (key == "name") {
                    if (!value.is_string()) throw JsonBindingError(at(), "expected a string");
                    node.SetName(value.get<std::string>());
                } else if (key == "active") {
                    if (!value.is_boolean()) throw JsonBindingError(at(), "expected true or false");
                    node.SetActive(value.get<bool>());
                } else if (key == "static") {
                    if (!value.is_boolean()) throw JsonBindingError(at(), "expected true or false");
                    node.SetStatic(value.get<bool>());
                } else if (key == "layer") {
                    int layer = value.is_string() ? Layers::NameToLayer(value.get<std::string>())
                                : value.is_number_integer() ? value.get<int>() : -1;
                    if (layer < 0 || layer >= Layers::Count)
                        throw JsonBindingError(at(), "unknown layer " + Utf8::Excerpt(value.dump(), 80));
                    node.SetLayer(layer);
                } else if (key == "tag") {
                    if (!value.is_string()) throw JsonBindingError(at(), "expected a string");
                    node.SetTag(value.get<std::string>());
                } else if (key == "position") {
                    node.SetLocalPosition(ReadVector3(value, at()));
                } else if (key == "rotation") {
                    node.SetLocalRotation(ReadRotation(value, at()));
                } else if (key == "scale") {
                    node.SetLocalScale(ReadVector3(value, at()));
                } else if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) {
                    throw JsonBindingError(at(), "unknown key '" + key + "'");
                }
            } catch (const JsonBindingError& e) {
                Fail(prefab, e);
            }
        }
    }

    void AddComponent(const Prefab& prefab, Node& node, const json& c, const std::string& place, const std::string& prefix) {
        if (!c.is_object()) Fail(prefab, place, "a component is an object with a \"type\"");
        if (!c.contains("type") || !c["type"].is_string()) Fail(prefab, place, "the component has no \"type\"");
        const std::string typeName = c["type"].get<std::string>();
        const TypeInfo* type = TypeRegistry::Find(typeName);
        if (!type) Fail(prefab, Child(place, "type"), "unknown component type '" + typeName + "'");
        if (!type->IsA(TypeOf<Component>())) Fail(prefab, Child(place, "type"), "'" + typeName + "' is not a component type");
        if (!type->CanCreate()) Fail(prefab, Child(place, "type"), "'" + typeName + "' cannot be made (it is abstract or has no default constructor)");
        for (const auto& [key, value] : c.items())
            if (key != "type" && key != "id" && key != "enabled" && key != "fields")
                Fail(prefab, Child(place, key), "unknown key '" + key + "'");

        void* object = type->New();
        std::unique_ptr<Component> owned(static_cast<Component*>(type->UpcastTo(object, TypeOf<Component>())));
        if (c.contains("fields")) ApplyFields(prefab, *type, object, c["fields"], Child(place, "fields"), prefix);
        if (c.contains("enabled")) {
            auto* behaviour = dynamic_cast<Behaviour*>(owned.get());
            if (!c["enabled"].is_boolean()) Fail(prefab, Child(place, "enabled"), "expected true or false");
            if (!behaviour) Fail(prefab, Child(place, "enabled"), "'" + typeName + "' cannot be switched off");
            behaviour->SetEnabled(c["enabled"].get<bool>());
        }
        Component* raw = node.AddComponentInstance(std::move(owned));
        if (c.contains("id")) {
            if (!c["id"].is_string()) Fail(prefab, Child(place, "id"), "expected a string");
            Register(prefab, prefix + c["id"].get<std::string>(), raw, Child(place, "id"));
        }
    }

    std::unique_ptr<Node> BuildNode(const Prefab& prefab, const json& j, const std::string& place, const std::string& prefix) {
        if (!j.is_object()) Fail(prefab, place, "a node is an object");
        std::string id;
        if (j.contains("id")) {
            if (!j["id"].is_string() || j["id"].get<std::string>().empty()) Fail(prefab, Child(place, "id"), "expected a non-empty string");
            id = j["id"].get<std::string>();
        }
        // An instance is one node, the nested root: that counts its level. Chains of
        // instances are as long as the chain of files, which loading bounds.
        if (j.contains("prefab")) return BuildInstance(prefab, j, place, prefix, id);
        if (depth >= kMaxDepth)
            Fail(prefab, place, "nodes are nested more than " + std::to_string(kMaxDepth) + " deep");
        ++depth;
        struct Leave {
            std::size_t& depth;
            ~Leave() { --depth; }
        } leave{depth};

        std::unique_ptr<Node> node = Node::CreateDetached("Node");
        ApplyNodeProperties(prefab, *node, j, place, {"id", "components", "children"});
        if (!id.empty()) Register(prefab, prefix + id, node.get(), Child(place, "id"));
        if (j.contains("components")) {
            const json& list = j["components"];
            if (!list.is_array()) Fail(prefab, Child(place, "components"), "expected an array");
            for (std::size_t i = 0; i < list.size(); ++i)
                AddComponent(prefab, *node, list[i], Child(Child(place, "components"), i), prefix);
        }
        if (j.contains("children")) {
            const json& list = j["children"];
            if (!list.is_array()) Fail(prefab, Child(place, "children"), "expected an array");
            for (std::size_t i = 0; i < list.size(); ++i)
                Adopt(*node, BuildNode(prefab, list[i], Child(Child(place, "children"), i), prefix));
        }
        return node;
    }

    // A nested prefab: its tree, then the instance's own placement and overrides.
    std::unique_ptr<Node> BuildInstance(const Prefab& prefab, const json& j, const std::string& place,
                                        const std::string& prefix, const std::string& id) {
        if (!j["prefab"].is_string()) Fail(prefab, Child(place, "prefab"), "expected a resource path");
        const std::string path = j["prefab"].get<std::string>();
        auto it = prefab._nested.find(path);
        if (it == prefab._nested.end()) Fail(prefab, Child(place, "prefab"), "the prefab '" + path + "' is not loaded");
        const Prefab& nested = *it->second;
        if (nested._isScene) Fail(prefab, Child(place, "prefab"), "'" + path + "' is a scene, not a prefab");

        const std::string inner = prefix + (id.empty() ? "$" + std::to_string(anonymous++) : id) + "/";
        std::unique_ptr<Node> root = BuildNode(nested, nested._document["root"], "/root", inner);
        if (!id.empty()) Register(prefab, prefix + id, root.get(), Child(place, "id"));
        ApplyNodeProperties(prefab, *root, j, place, {"id", "prefab", "overrides"});

        if (j.contains("overrides")) {
            const json& list = j["overrides"];
            if (!list.is_array()) Fail(prefab, Child(place, "overrides"), "expected an array");
            for (std::size_t i = 0; i < list.size(); ++i) ApplyOverride(prefab, *root, list[i], Child(Child(place, "overrides"), i), prefix);
        }
        return root;
    }

    // {"path": "A/B", <node properties>, "components": [{"type", "fields"}], "add": [components]}
    void ApplyOverride(const Prefab& prefab, Node& root, const json& o, const std::string& place, const std::string& prefix) {
        if (!o.is_object()) Fail(prefab, place, "an override is an object");
        if (o.contains("path") && !o["path"].is_string()) Fail(prefab, Child(place, "path"), "expected a path to a node of the instance");
        const std::string path = o.contains("path") ? o["path"].get<std::string>() : "";
        Node* target = path.empty() ? &root : root.Find(path);
        if (!target) Fail(prefab, Child(place, "path"), "the instance has no node '" + path + "'");
        ApplyNodeProperties(prefab, *target, o, place, {"path", "components", "add"});
        if (o.contains("components")) {
            const json& list = o["components"];
            if (!list.is_array()) Fail(prefab, Child(place, "components"), "expected an array");
            for (std::size_t i = 0; i < list.size(); ++i) {
                const std::string at = Child(Child(place, "components"), i);
                const json& c = list[i];
                if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) Fail(prefab, at, "the override names no component \"type\"");
                const TypeInfo* type = TypeRegistry::Find(c["type"].get<std::string>());
                if (!type) Fail(prefab, Child(at, "type"), "unknown component type '" + c["type"].get<std::string>() + "'");
                ObjectView found;
                for (const auto& component : target->Components()) {
                    ObjectView view = TypeRegistry::Resolve(component.get());
                    if (view.type->IsA(*type)) {
                        found = {type, view.type->UpcastTo(view.address, *type)};
                        break;
                    }
                }
                if (!found.address) Fail(prefab, Child(at, "type"), "the node '" + target->Name() + "' has no " + std::string(type->FullName()));
                if (c.contains("fields")) ApplyFields(prefab, *found.type, found.address, c["fields"], Child(at, "fields"), prefix);
            }
        }
        if (o.contains("add")) {
            const json& list = o["add"];
            if (!list.is_array()) Fail(prefab, Child(place, "add"), "expected an array");
            for (std::size_t i = 0; i < list.size(); ++i) AddComponent(prefab, *target, list[i], Child(Child(place, "add"), i), prefix);
        }
    }

    static void Adopt(Node& parent, std::unique_ptr<Node> child) {
        World* world = World::Current();
        if (!world) throw ResourceError("Prefabs are built into a world; make an Engine first");
        world->Attach(std::move(child), &parent);  // the parent is detached: nothing wakes
    }

    // "Type on 'Node/Path', field name: " once the trees are whole; empty for a reference
    // held by something that is no component.
    static std::string Owner(const Fixup& f) {
        if (!f.owner) return {};
        ObjectView view = TypeRegistry::Resolve(f.owner);
        std::string text(view.type ? view.type->FullName() : "A component");
        if (f.owner->GetNode()) text += " on '" + f.owner->GetNode()->Path() + "'";
        return text + ", field " + f.field + ": ";
    }

    void ResolveReferences() {
        for (const Fixup& f : fixups) {
            auto it = ids.find(f.id);
            if (it == ids.end())
                throw ResourceError("Prefab " + f.where + ": " + Owner(f) + "no node or component has the id '" + f.id + "'");
            const ObjectRefOps& ops = f.type->ObjectRef();
            // A binding by method name checks its method here and names its own component and
            // field; the document and the place are said here.
            const auto set = [&](Object* target) {
                try {
                    return ops.set(f.handle, target);
                } catch (const ResourceError& e) {
                    throw ResourceError("Prefab " + f.where + ": " + e.what());
                }
            };
            if (set(it->second)) continue;
            // A node stands for its first component of the wanted type.
            bool done = false;
            if (auto* node = dynamic_cast<Node*>(it->second))
                for (const auto& c : node->Components())
                    if ((done = set(c.get()))) break;
            if (!done)
                throw ResourceError("Prefab " + f.where + ": " + Owner(f) + "'" + f.id + "' is not a " +
                                    std::string(f.type->Target().FullName()) + (dynamic_cast<Node*>(it->second) ? " and has none" : ""));
        }
    }
};

std::shared_ptr<Prefab> Prefab::Parse(std::string_view text, const std::string& path, Resources* resources) {
    if (!resources) resources = Resources::Current();
    std::shared_ptr<Prefab> prefab(new Prefab());
    prefab->_sourcePath = path;
    prefab->_resources = resources;
    if (auto at = FindJsonTooDeep(text))
        throw ResourceError("Prefab '" + path + "' at " + LineColumn(text, *at) + ": " + JsonTooDeepMessage());
    try {
        prefab->_document = ParseJson(text);
    } catch (const json::parse_error& e) {
        std::string message = e.what();
        if (auto colon = message.find("]: "); colon != std::string::npos) message = message.substr(colon + 3);
        // The parser quotes the token it stopped in, which can be most of the file.
        throw ResourceError("Prefab '" + path + "' at " + LineColumn(text, e.byte > 0 ? e.byte - 1 : 0) + ": " +
                            Utf8::Excerpt(message, 300));
    } catch (const json::exception& e) {
        // A number past the range of a double: the parser names the token but not where it
        // is, so the place is that of the token's first appearance.
        std::string message = e.what();
        if (auto bracket = message.find("] "); bracket != std::string::npos) message = message.substr(bracket + 2);
        std::string place = "/";
        const auto open = message.find('\''), close = message.rfind('\'');
        if (open != std::string::npos && close > open)
            if (auto at = text.find(message.substr(open + 1, close - open - 1)); at != std::string_view::npos)
                place = LineColumn(text, at);
        throw ResourceError("Prefab '" + path + "' at " + place + ": " + Utf8::Excerpt(message, 300));
    }
    const json& doc = prefab->_document;
    if (!doc.is_object() || (doc.contains("root") == doc.contains("nodes")))
        throw ResourceError("Prefab '" + path + "' at /: a document holds either \"root\" (a prefab) or \"nodes\" (a scene)");
    for (const auto& [key, value] : doc.items())
        if (key != "root" && key != "nodes" && key != "version")
            throw ResourceError("Prefab '" + path + "' at /" + key + ": unknown key '" + key + "'");
    if (doc.contains("version") && doc["version"] != 1)
        throw ResourceError("Prefab '" + path + "' at /version: only version 1 is understood");
    prefab->_isScene = doc.contains("nodes");
    if (prefab->_isScene && !doc["nodes"].is_array()) throw ResourceError("Prefab '" + path + "' at /nodes: expected an array");

    // Nested prefabs load first (and are checked by their own load).
    if (std::find(t_parsing.begin(), t_parsing.end(), path) != t_parsing.end())
        throw ResourceError("Prefab '" + path + "' nests itself (through '" + t_parsing.back() + "')");
    if (t_parsing.size() >= kMaxNestingDepth)
        throw ResourceError("Prefab '" + path + "' is nested more than " + std::to_string(kMaxNestingDepth) +
                            " prefabs deep (inside '" + t_parsing.front() + "')");
    t_parsing.push_back(path);
    struct Pop {
        ~Pop() { t_parsing.pop_back(); }
    } pop;
    std::vector<const json*> stack{&doc};
    while (!stack.empty()) {
        const json* j = stack.back();
        stack.pop_back();
        if (j->is_object()) {
            if (auto it = j->find("prefab"); it != j->end() && it->is_string() && !prefab->_nested.count(it->get<std::string>())) {
                const std::string nestedPath = it->get<std::string>();
                if (!resources) throw ResourceError("Prefab '" + path + "': nested prefabs need a resource store");
                prefab->_nested[nestedPath] = resources->LoadOrThrow<Prefab>(nestedPath);
            }
            for (const auto& [key, value] : j->items())
                if (key != "fields") stack.push_back(&value);
        } else if (j->is_array()) {
            for (const auto& value : *j) stack.push_back(&value);
        }
    }

    prefab->MeasureTree();
    if (prefab->_depth > PrefabBuilder::kMaxDepth)
        throw ResourceError("Prefab '" + path + "': nodes are nested more than " + std::to_string(PrefabBuilder::kMaxDepth) +
                            " deep, nested prefabs included");
    if (prefab->_nodeCount > kMaxNodes)
        throw ResourceError("Prefab '" + path + "' would make " +
                            (prefab->_nodeCount == SIZE_MAX ? std::string("too many") : std::to_string(prefab->_nodeCount)) +
                            " nodes with its nested prefabs; at most " + std::to_string(kMaxNodes) + " are built");

    // A trial build checks every type, field, value and reference now, at load time.
    prefab->_nodeCount = 0;
    auto built = prefab->Build();
    for (const auto& n : built)
        n->Walk(true, [&](const Node&) {
            ++prefab->_nodeCount;
            return true;
        });
    return prefab;
}

void Prefab::MeasureTree() {
    struct Pending {
        const json* node;
        std::size_t depth;
    };
    std::vector<Pending> stack;
    if (_isScene) {
        for (const json& n : _document["nodes"]) stack.push_back({&n, 1});
    } else {
        stack.push_back({&_document["root"], 1});
    }
    std::size_t count = 0, deepest = 0;
    while (!stack.empty()) {
        const auto [node, depth] = stack.back();
        stack.pop_back();
        if (node->is_object()) {
            if (auto it = node->find("prefab"); it != node->end() && it->is_string()) {
                if (auto nested = _nested.find(it->get<std::string>()); nested != _nested.end()) {
                    count = SaturatingAdd(count, nested->second->_nodeCount);
                    deepest = std::max(deepest, SaturatingAdd(depth - 1, nested->second->_depth));
                    continue;
                }
            }
            if (auto it = node->find("children"); it != node->end() && it->is_array())
                for (const json& child : *it) stack.push_back({&child, depth + 1});
        }
        count = SaturatingAdd(count, 1);
        deepest = std::max(deepest, depth);
    }
    _nodeCount = count;
    _depth = deepest;
}

std::vector<std::unique_ptr<Node>> Prefab::Build() const {
    PrefabBuilder builder;
    builder.resources = _resources ? _resources : Resources::Current();
    std::vector<std::unique_ptr<Node>> trees;
    if (_isScene) {
        const json& list = _document["nodes"];
        for (std::size_t i = 0; i < list.size(); ++i) trees.push_back(builder.BuildNode(*this, list[i], "/nodes/" + std::to_string(i), ""));
    } else {
        trees.push_back(builder.BuildNode(*this, _document["root"], "/root", ""));
    }
    builder.ResolveReferences();
    return trees;
}

namespace {
World* WorldFor(Node* parent) { return parent ? parent->GetWorld() : World::Current(); }
}

Node* Instantiate(const Prefab& prefab, Node* parent) {
    World* world = WorldFor(parent);
    if (!world) {
        Log::Error("[Prefab] Instantiate of '" + prefab.Path() + "' needs a world; make an Engine first");
        return nullptr;
    }
    if (prefab.IsScene()) {
        Log::Error("[Prefab] Instantiate: '" + prefab.Path() + "' is a scene; load it with LoadScene");
        return nullptr;
    }
    try {
        auto trees = prefab.Build();
        return world->Attach(std::move(trees.front()), parent);
    } catch (const ResourceError& e) {
        Log::Error(e.what());
        return nullptr;
    }
}

Node* Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation, Node* parent) {
    World* world = WorldFor(parent);
    if (!world || prefab.IsScene()) return Instantiate(prefab, parent);
    try {
        auto trees = prefab.Build();
        Node& root = *trees.front();
        // World placement, set before anything wakes and reads it.
        if (parent) {
            root.SetLocalPosition(parent->InverseTransformPoint(position));
            root.SetLocalRotation(glm::inverse(parent->Rotation()) * rotation);
        } else {
            root.SetLocalPositionAndRotation(position, rotation);
        }
        return world->Attach(std::move(trees.front()), parent);
    } catch (const ResourceError& e) {
        Log::Error(e.what());
        return nullptr;
    }
}

bool LoadScene(std::string_view path) {
    Resources* resources = Resources::Current();
    World* world = World::Current();
    if (!resources || !world) {
        Log::Error("LoadScene needs a running engine");
        return false;
    }
    try {
        auto scene = resources->LoadOrThrow<Prefab>(path);
        if (!scene->IsScene()) throw ResourceError("Prefab '" + std::string(path) + "' is a prefab, not a scene");
        auto trees = scene->Build();
        world->ClearScene();
        world->AttachAll(std::move(trees));
        return true;
    } catch (const ResourceError& e) {
        Log::Error(e.what());
        return false;
    }
}

namespace {
const bool s_prefabLoader = [] {
    Resources::RegisterLoader<Prefab>(AssetLoader{
        {".prefab"},
        [](std::vector<std::uint8_t> bytes, const std::string& path) -> std::shared_ptr<Asset> {
            return Prefab::Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), path);
        },
        false});
    return true;
}();
}  // namespace

TAMARISK_REFLECT_CLASS(Prefab, "Engine.Prefab") { type.Base<Asset>(); }

}  // namespace Engine
