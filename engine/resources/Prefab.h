// Prefabs and scenes: node trees written as JSON documents (see docs/prefab-format.md).
// A prefab is checked in full when it loads, so a broken document fails at load time
// with the file and the place in it; instancing then builds the tree detached, sets
// every field through reflection, resolves the references between its nodes and
// components, and only then wakes it, in two phases.
#pragma once

#include "engine/math/Math.h"
#include "engine/resources/Asset.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Engine {

class Node;
class Resources;

class Prefab : public Asset {
public:
    // Parses and checks a document; ResourceError naming `path` and the place on failure.
    // Nested prefabs are loaded through `resources` (the current store when null).
    static std::shared_ptr<Prefab> Parse(std::string_view text, const std::string& path, Resources* resources = nullptr);

    // True for scene documents (several top-level nodes), false for prefabs (one root).
    bool IsScene() const { return _isScene; }
    std::size_t NodeCount() const { return _nodeCount; }

    // New detached trees, asleep until attached; ResourceError when a part cannot be built.
    std::vector<std::unique_ptr<Node>> Build() const;

private:
    friend struct PrefabBuilder;
    Prefab() = default;
    // Counts the nodes and the depth of the tree, nested prefabs included, from the
    // document and the measures of the prefabs it nests, before anything is built.
    void MeasureTree();

    nlohmann::json _document;
    std::string _sourcePath;
    bool _isScene = false;
    std::size_t _nodeCount = 0;
    // Levels of nodes, nested prefabs included (a lone root is 1).
    std::size_t _depth = 0;
    // Prefabs this one nests, kept loaded for as long as this one is.
    std::unordered_map<std::string, std::shared_ptr<Prefab>> _nested;
    Resources* _resources = nullptr;
};

// A copy of the prefab under parent (the top of the scene when null), awake. Returns the
// new root, or nullptr with an error line naming the prefab when it cannot be built.
Node* Instantiate(const Prefab& prefab, Node* parent = nullptr);
Node* Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation, Node* parent = nullptr);

// Replaces the scene's nodes (persistent ones stay) by those of a scene document.
// False, with an error line, when the scene cannot be loaded; the old scene is then kept.
bool LoadScene(std::string_view path);

}  // namespace Engine
