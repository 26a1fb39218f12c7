// The five stars pictures of the lobby's level choice: level i of the chosen stage shows the
// picture for its best star count. Filled in as it becomes active, and again when a fetched
// record arrives while it is open.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/ReflectFriend.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"

#include <memory>
#include <vector>

namespace Kvo::Tamarisk {

class StarActiveManager : public Engine::Behaviour {
public:
    // One image per level, in level order.
    std::vector<Engine::Ref<Engine::UI::Image>> LevelStars;
    // The picture for a star count, indexed by the count (0 to 3).
    std::vector<std::shared_ptr<Engine::UI::Sprite>> starSprite;

    void InitStars();

protected:
    void OnEnable() override { InitStars(); }
};

}  // namespace Kvo::Tamarisk
