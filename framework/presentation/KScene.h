// A framework scene: a branch of the one engine scene, switched on and off by
// KSceneManager. The scene whose node became active last is KScene::Current().
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <map>
#include <string>
#include <string_view>

namespace Engine {
class Node;
}

namespace Kvo {

class KScene : public Engine::Behaviour {
public:
    // The scene whose node became active last; none once that scene is destroyed.
    static KScene* Current();
    static void SetCurrent(KScene* scene);

    // Name() is the node's name, and SetName renames the node: scenes are found by it.

    // A new empty node under the scene's node, stored under groupName. A group of the same
    // name is replaced in the map; its node stays in the tree.
    Engine::Node* AddGroupNode(std::string_view groupName);
    Engine::Node* GetGroupNode(std::string_view groupName) const;
    // Puts the node under the group's node; nothing when there is no such group.
    void AttachToGroup(std::string_view groupName, Engine::Node* node);
    // Destroys every group node (at the end of the frame) and forgets the groups.
    void ClearGroups();

protected:
    // Becoming active makes this scene Current; subclasses extend both hooks and call
    // the base.
    void OnEnable() override;
    void OnDisable() override {}

private:
    static Engine::Ref<KScene> s_current;
    std::map<std::string, Engine::Ref<Engine::Node>, std::less<>> _groupNodes;
};

}  // namespace Kvo
