#include "engine/core/Node.h"

#include "engine/base/Log.h"
#include "engine/core/World.h"

#include <algorithm>
#include <stdexcept>

namespace Engine {

Node::Node(std::string name) : Object(std::move(name)), _world(World::Current()) {}

Node::~Node() {
    // Children and components go with their owner; the world already ran their teardown.
    _components.clear();
    _children.clear();
}

Node* Node::Create(std::string name, Node* parent) {
    World* world = parent ? parent->_world : World::Current();
    if (!world) throw std::logic_error("Node::Create needs a world; make an Engine (or a World) first");
    return world->Attach(std::unique_ptr<Node>(new Node(std::move(name))), parent);
}

std::unique_ptr<Node> Node::CreateDetached(std::string name) { return std::unique_ptr<Node>(new Node(std::move(name))); }

void Node::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    if (!_owner || !_world || _tearingDown) return;
    if (active && _owner->_activeInHierarchy && !_activeInHierarchy) _world->ActivateSubtree(this);
    else if (!active && _activeInHierarchy) _world->DeactivateSubtree(this);
}

// --- hierarchy ----------------------------------------------------------------

Node* Node::Parent() const { return _owner && !_owner->_isSceneRoot ? _owner : nullptr; }

Node* Node::Root() const {
    const Node* n = this;
    while (Node* p = n->Parent()) n = p;
    return const_cast<Node*>(n);
}

Node* Node::GetChild(std::size_t index) const { return index < _children.size() ? _children[index].get() : nullptr; }

bool Node::IsChildOf(const Node* ancestor) const {
    for (const Node* n = this; n; n = n->Parent())
        if (n == ancestor) return true;
    return false;
}

bool Node::SetParent(Node* parent, bool worldPositionStays) {
    if (!_owner) {
        Log::Error("Node '" + Name() + "' is detached; attach it to the world before re-parenting it");
        return false;
    }
    if (parent == this || (parent && parent->IsChildOf(this))) {
        Log::Error("Node '" + Name() + "' cannot become a child of '" + (parent ? parent->Name() : "") +
                   "', which is inside its own subtree");
        return false;
    }
    Node* newOwner = parent;
    if (!newOwner) {
        // Back to the top of whichever set (scene or persistent) the node is in.
        Node* top = _owner;
        while (!top->_isSceneRoot && top->_owner) top = top->_owner;
        newOwner = top;
    }
    if (newOwner == _owner) return true;
    if (newOwner->_world != _world) {
        Log::Error("Node '" + Name() + "' cannot move to a parent of another world");
        return false;
    }

    Vector3 worldPosition = Position();
    Quaternion worldRotation = Rotation();
    Vector3 worldScale = LossyScale();

    auto& from = _owner->_children;
    auto it = std::find_if(from.begin(), from.end(), [this](const auto& p) { return p.get() == this; });
    std::unique_ptr<Node> self = std::move(*it);
    from.erase(it);
    _owner = newOwner;
    newOwner->_children.push_back(std::move(self));

    if (worldPositionStays) {
        Node* p = Parent();
        if (p) {
            _localPosition = p->InverseTransformPoint(worldPosition);
            _localRotation = glm::normalize(glm::inverse(p->Rotation()) * worldRotation);
            Vector3 ps = p->LossyScale();
            auto divide = [](float a, float b) { return b != 0.0f ? a / b : a; };
            _localScale = {divide(worldScale.x, ps.x), divide(worldScale.y, ps.y), divide(worldScale.z, ps.z)};
        } else {
            _localPosition = worldPosition;
            _localRotation = worldRotation;
            _localScale = worldScale;
        }
    }
    MarkTransformDirty();

    bool shouldBeActive = _activeSelf && newOwner->_activeInHierarchy;
    if (shouldBeActive && !_activeInHierarchy) _world->ActivateSubtree(this);
    else if (!shouldBeActive && _activeInHierarchy) _world->DeactivateSubtree(this);
    return true;
}

int Node::GetSiblingIndex() const {
    if (!_owner) return 0;
    const auto& siblings = _owner->_children;
    for (std::size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this) return static_cast<int>(i);
    return 0;
}

void Node::SetSiblingIndex(int index) {
    if (!_owner) return;
    auto& siblings = _owner->_children;
    int count = static_cast<int>(siblings.size());
    index = std::clamp(index, 0, count - 1);
    int current = GetSiblingIndex();
    if (index == current) return;
    std::unique_ptr<Node> self = std::move(siblings[static_cast<std::size_t>(current)]);
    siblings.erase(siblings.begin() + current);
    siblings.insert(siblings.begin() + index, std::move(self));
}

void Node::SetAsLastSibling() { SetSiblingIndex(static_cast<int>(_owner ? _owner->_children.size() : 0) - 1); }
void Node::SetAsFirstSibling() { SetSiblingIndex(0); }

Node* Node::FindChild(std::string_view name) const {
    for (const auto& c : _children)
        if (c->Name() == name) return c.get();
    return nullptr;
}

Node* Node::Find(std::string_view path) const {
    if (path.empty()) return nullptr;
    const Node* n = this;
    while (!path.empty() && n) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty()) continue;
        n = n->FindChild(part);
    }
    return const_cast<Node*>(n == this ? nullptr : n);
}

Node* Node::FindInDescendants(std::string_view name) const {
    const Node* found = nullptr;
    Walk(true, [&](const Node& n) {
        if (n.Name() == name) found = &n;
        return found == nullptr;
    });
    return const_cast<Node*>(found);
}

std::string Node::Path() const {
    std::vector<const Node*> chain;
    for (const Node* n = this; n; n = n->Parent()) chain.push_back(n);
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!path.empty()) path += '/';
        path += (*it)->Name();
    }
    return path;
}

// --- transform ----------------------------------------------------------------

void Node::MarkTransformDirty() {
    if (_worldDirty) return;  // descendants of a dirty node are dirty already
    _worldDirty = true;
    for (auto& c : _children) c->MarkTransformDirty();
}

void Node::UpdateWorldMatrix() const {
    if (!_worldDirty) return;
    Matrix4x4 local = Math::TRS(_localPosition, _localRotation, _localScale);
    if (Node* p = Parent()) {
        p->UpdateWorldMatrix();
        _localToWorld = p->_localToWorld * local;
        _worldRotation = glm::normalize(p->_worldRotation * _localRotation);
    } else {
        _localToWorld = local;
        _worldRotation = _localRotation;
    }
    _worldDirty = false;
}

void Node::SetLocalPosition(const Vector3& p) {
    _localPosition = p;
    MarkTransformDirty();
}

void Node::SetLocalRotation(const Quaternion& q) {
    _localRotation = glm::normalize(q);
    MarkTransformDirty();
}

void Node::SetLocalScale(const Vector3& s) {
    _localScale = s;
    MarkTransformDirty();
}

void Node::SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q) {
    _localPosition = p;
    _localRotation = glm::normalize(q);
    MarkTransformDirty();
}

Vector3 Node::Position() const {
    UpdateWorldMatrix();
    return Vector3(_localToWorld[3]);
}

Quaternion Node::Rotation() const {
    UpdateWorldMatrix();
    return _worldRotation;
}

Vector3 Node::LossyScale() const {
    Vector3 s = _localScale;
    for (const Node* p = Parent(); p; p = p->Parent()) s *= p->_localScale;
    return s;
}

void Node::SetPosition(const Vector3& p) {
    Node* parent = Parent();
    SetLocalPosition(parent ? parent->InverseTransformPoint(p) : p);
}

void Node::SetRotation(const Quaternion& q) {
    Node* parent = Parent();
    SetLocalRotation(parent ? glm::inverse(parent->Rotation()) * q : q);
}

void Node::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
}

const Matrix4x4& Node::LocalToWorldMatrix() const {
    UpdateWorldMatrix();
    return _localToWorld;
}

Matrix4x4 Node::WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }

Vector3 Node::TransformPoint(const Vector3& p) const { return Math::MultiplyPoint3x4(LocalToWorldMatrix(), p); }
Vector3 Node::InverseTransformPoint(const Vector3& p) const { return Math::MultiplyPoint3x4(WorldToLocalMatrix(), p); }
Vector3 Node::TransformDirection(const Vector3& d) const { return Rotation() * d; }
Vector3 Node::InverseTransformDirection(const Vector3& d) const { return glm::inverse(Rotation()) * d; }
Vector3 Node::TransformVector(const Vector3& v) const { return glm::mat3(LocalToWorldMatrix()) * v; }
Vector3 Node::InverseTransformVector(const Vector3& v) const { return glm::inverse(glm::mat3(LocalToWorldMatrix())) * v; }

void Node::Translate(const Vector3& delta, bool worldSpace) {
    SetPosition(Position() + (worldSpace ? delta : TransformDirection(delta)));
}

void Node::Rotate(const Vector3& eulerDegrees, bool worldSpace) {
    Quaternion r = Math::Euler(eulerDegrees);
    if (worldSpace) SetRotation(r * Rotation());
    else SetLocalRotation(_localRotation * r);
}

void Node::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
    Quaternion q = Math::AngleAxis(degrees, axis);
    SetPosition(point + q * (Position() - point));
    SetRotation(q * Rotation());
}

void Node::LookAt(const Vector3& target, const Vector3& worldUp) {
    Vector3 direction = target - Position();
    if (Math::SqrMagnitude(direction) < 1e-12f) return;
    SetRotation(Math::LookRotation(direction, worldUp));
}

// --- components ---------------------------------------------------------------

Component* Node::AddComponentInstance(std::unique_ptr<Component> component) {
    if (!component) return nullptr;
    Component* c = component.get();
    c->_node = this;
    _components.push_back(std::move(component));
    if (_activeInHierarchy && _world && !_tearingDown) {
        Ref<Component> keep(c);  // Awake or OnEnable may destroy it
        _world->AwakeComponent(c);
        if (!keep) return nullptr;
        if (c->_enabled && !c->_onEnableCalled && !c->_destroyed && _activeInHierarchy) _world->EnableComponent(c);
        return keep.Get();
    }
    return c;
}

void Node::RemoveComponent(Component* component) {
    auto it = std::find_if(_components.begin(), _components.end(), [component](const auto& p) { return p.get() == component; });
    if (it != _components.end()) _components.erase(it);
}

}  // namespace Engine
