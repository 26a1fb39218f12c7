#include "framework/presentation/KScene.h"

#include "engine/core/Node.h"
#include "engine/reflect/Reflect.h"

namespace Kvo {

Engine::Ref<KScene> KScene::s_current;

KScene* KScene::Current() { return s_current.Get(); }

void KScene::SetCurrent(KScene* scene) { s_current = scene; }

void KScene::OnEnable() { s_current = this; }

Engine::Node* KScene::AddGroupNode(std::string_view groupName) {
    Engine::Node* group = Engine::Node::Create(std::string(groupName), GetNode());
    _groupNodes.insert_or_assign(std::string(groupName), Engine::Ref<Engine::Node>(group));
    return group;
}

Engine::Node* KScene::GetGroupNode(std::string_view groupName) const {
    auto it = _groupNodes.find(groupName);
    return it == _groupNodes.end() ? nullptr : it->second.Get();
}

void KScene::AttachToGroup(std::string_view groupName, Engine::Node* node) {
    Engine::Node* group = GetGroupNode(groupName);
    if (!group || !node) return;
    node->SetParent(group);
}

void KScene::ClearGroups() {
    for (auto& [name, group] : _groupNodes)
        if (Engine::Node* node = group.Get()) Engine::Object::Destroy(node);
    _groupNodes.clear();
}

TAMARISK_REFLECT_CLASS(KScene, "Kvo.KScene") { type.Base<Engine::Behaviour>(); }

}  // namespace Kvo
