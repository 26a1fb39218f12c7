#include "game/server/StarActiveManager.h"

#include "engine/base/Log.h"
#include "engine/core/RefReflection.h"
#include "engine/reflect/Reflect.h"
#include "game/flow/TamNetDataCenter.h"
#include "game/server/StarDataManager.h"

namespace Kvo::Tamarisk {

void StarActiveManager::InitStars() {
    StarDataManager* stars = StarDataManager::Instance();
    const int stage = TamNetDataCenter::Stage - 1;
    if (!stars || stage < 0 || stage >= StarDataManager::MAX_STAGE) return;
    const auto& levels = stars->StarDatas()[0][static_cast<std::size_t>(stage)];
    for (std::size_t i = 0; i < LevelStars.size() && i < levels.size(); ++i) {
        Engine::UI::Image* image = LevelStars[i].Get();
        const int count = levels[i];
        if (!image || count < 0 || static_cast<std::size_t>(count) >= starSprite.size()) continue;
        image->SetSprite(starSprite[static_cast<std::size_t>(count)]);
    }
}

TAMARISK_REFLECT_CLASS(StarActiveManager, "Kvo.Tamarisk.StarActiveManager") {
    using T = StarActiveManager;
    type.Base<Engine::Behaviour>().Field("LevelStars", &T::LevelStars).Field("starSprite", &T::starSprite);
}

}  // namespace Kvo::Tamarisk
