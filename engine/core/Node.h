// A node of the scene graph: name, layer, tag, active flag, parent, ordered children,
// transform and components. A node owns its children and its components.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace Engine {

class World;

class Node final : public Object {
public:
    // A new node at the top of the current world's scene (or under parent), active.
    static Node* Create(std::string name, Node* parent = nullptr);
    // A node outside any hierarchy: nothing of it wakes until it is attached with
    // World::Attach. Prefab instancing builds whole trees this way.
    static std::unique_ptr<Node> CreateDetached(std::string name);
    ~Node() override;

    World* GetWorld() const { return _world; }

    // --- identity -----------------------------------------------------------------
    int Layer() const { return _layer; }
    void SetLayer(int layer) { _layer = layer; }
    const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return _tag == tag; }
    // Marked as never moving (a level's environment and clutter; a prefab node's "static"
    // key): the renderer may merge its mesh with others of the same material. Moving, hiding
    // or re-dressing it stays correct, only dearer for a while. Not inherited by children.
    bool IsStatic() const { return _static; }
    void SetStatic(bool isStatic) { _static = isStatic; }

    // --- activation ---------------------------------------------------------------
    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);

    // --- hierarchy ----------------------------------------------------------------
    // The parent, or nullptr for a node at the top of a scene (or a detached one).
    Node* Parent() const;
    // The topmost node above this one (itself at the top).
    Node* Root() const;
    std::size_t ChildCount() const { return _children.size(); }
    Node* GetChild(std::size_t index) const;
    const std::vector<std::unique_ptr<Node>>& Children() const { return _children; }
    // Moves this node under parent (nullptr: the top of its scene). With worldPositionStays
    // the world placement is kept; otherwise the local values are kept. A parent inside
    // this node's own subtree is refused with an error line.
    bool SetParent(Node* parent, bool worldPositionStays = true);
    bool IsChildOf(const Node* ancestor) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    // A direct child by name.
    Node* FindChild(std::string_view name) const;
    // A descendant by path "a/b/c" relative to this node (inactive nodes included).
    Node* Find(std::string_view path) const;
    // The first node of that name in this subtree, depth first, this node included.
    Node* FindInDescendants(std::string_view name) const;
    // "Root/Child/Leaf"
    std::string Path() const;

    // --- transform ----------------------------------------------------------------
    const Vector3& LocalPosition() const { return _localPosition; }
    const Quaternion& LocalRotation() const { return _localRotation; }
    const Vector3& LocalScale() const { return _localScale; }
    void SetLocalPosition(const Vector3& p);
    void SetLocalRotation(const Quaternion& q);
    void SetLocalScale(const Vector3& s);
    Vector3 LocalEulerAngles() const { return Math::ToEuler(_localRotation); }
    void SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(Math::Euler(degrees)); }

    Vector3 Position() const;
    Quaternion Rotation() const;
    // The world scale as far as one vector can tell (exact without skew).
    Vector3 LossyScale() const;
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    Vector3 EulerAngles() const { return Math::ToEuler(Rotation()); }
    void SetEulerAngles(const Vector3& degrees) { SetRotation(Math::Euler(degrees)); }
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
    void SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q);

    Vector3 Forward() const { return Rotation() * Math::Forward(); }
    Vector3 Right() const { return Rotation() * Math::Right(); }
    Vector3 Up() const { return Rotation() * Math::Up(); }

    const Matrix4x4& LocalToWorldMatrix() const;
    Matrix4x4 WorldToLocalMatrix() const;
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    // Rotation only (no scale): directions keep their length.
    Vector3 TransformDirection(const Vector3& d) const;
    Vector3 InverseTransformDirection(const Vector3& d) const;
    // Rotation and scale, no translation.
    Vector3 TransformVector(const Vector3& v) const;
    Vector3 InverseTransformVector(const Vector3& v) const;

    void Translate(const Vector3& delta, bool worldSpace = false);
    void Rotate(const Vector3& eulerDegrees, bool worldSpace = false);
    void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
    // Turns +Z toward the target, +Y as close to worldUp as possible.
    void LookAt(const Vector3& target, const Vector3& worldUp = {0, 1, 0});
    void LookAt(const Node& target, const Vector3& worldUp = {0, 1, 0}) { LookAt(target.Position(), worldUp); }

    // --- components ---------------------------------------------------------------
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        return static_cast<T*>(AddComponentInstance(std::move(component)));
    }
    // Takes a component made elsewhere (by a factory); wakes it if the node is active.
    // nullptr when its Awake destroyed it (or its node) at once.
    Component* AddComponentInstance(std::unique_ptr<Component> component);

    template <class T>
    T* GetComponent() const {
        for (const auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->_destroyed) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (const auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->_destroyed) found.push_back(t);
        return found;
    }
    // This node first, then its descendants depth first; inactive nodes only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        Walk(includeInactive, [&](const Node& n) {
            found = n.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        Walk(includeInactive, [&](const Node& n) {
            for (T* t : n.GetComponents<T>()) found.push_back(t);
            return true;
        });
        return found;
    }
    // This node first, then its ancestors; inactive nodes only when asked.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const Node* n = this; n; n = n->Parent())
            if (includeInactive || n->_activeInHierarchy)
                if (T* t = n->GetComponent<T>()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInParent(bool includeInactive = false) const {
        std::vector<T*> found;
        for (const Node* n = this; n; n = n->Parent())
            if (includeInactive || n->_activeInHierarchy)
                for (T* t : n->GetComponents<T>()) found.push_back(t);
        return found;
    }

    // Visits this subtree depth first, this node first; the visitor returns false to stop.
    // Inactive subtrees are skipped unless includeInactive. Returns false if stopped.
    template <class F>
    bool Walk(bool includeInactive, F&& visit) const {
        if (!includeInactive && !_activeInHierarchy) return true;
        if (!visit(*this)) return false;
        for (const auto& child : _children)
            if (!child->Walk(includeInactive, visit)) return false;
        return true;
    }

private:
    friend class World;
    friend class Component;

    explicit Node(std::string name);
    void MarkTransformDirty();
    void UpdateWorldMatrix() const;
    void RemoveComponent(Component* component);

    World* _world = nullptr;
    // The node that owns this one: a scene's hidden top node for top-level nodes.
    Node* _owner = nullptr;
    // True for the hidden top nodes of the scene and of the persistent set.
    bool _isSceneRoot = false;
    // Set while its teardown callbacks run, so nothing destroys it twice.
    bool _tearingDown = false;
    std::vector<std::unique_ptr<Node>> _children;
    std::vector<std::unique_ptr<Component>> _components;

    int _layer = 0;
    std::string _tag = "Untagged";
    bool _static = false;
    bool _activeSelf = true;
    bool _activeInHierarchy = false;

    Vector3 _localPosition{0, 0, 0};
    Quaternion _localRotation{1, 0, 0, 0};
    Vector3 _localScale{1, 1, 1};
    // World matrix and rotation, recomputed on demand; a dirty node has dirty descendants.
    mutable Matrix4x4 _localToWorld{1.0f};
    mutable Quaternion _worldRotation{1, 0, 0, 0};
    mutable bool _worldDirty = true;
};

template <class T>
T* Component::GetComponent() const {
    return _node ? _node->GetComponent<T>() : nullptr;
}

}  // namespace Engine
