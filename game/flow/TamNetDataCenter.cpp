#include "game/flow/TamNetDataCenter.h"

namespace Kvo::Tamarisk {

void TamNetDataCenter::InitVirtualDatas() {
    auto item = std::make_shared<TamNetData_Item>();
    item->ItemID = "TestItem01";
    item->ItemType = eItemType::Item01;
    item->Count = 1;
    NetItems.push_back(std::move(item));
}

void TamNetDataCenter::InitGameLevel(float gameTime) {
    Score = 0;
    GameTimer = gameTime;
}

std::int32_t TamNetDataCenter::StarCount(std::int32_t remaintime) {
    const float left = static_cast<float>(remaintime);
    std::int32_t stars = 0;
    for (float threshold : s_starThresholds)
        if (threshold < left) ++stars;
    return stars;
}

TAMARISK_REFLECT_ENUM(eGameState, "Kvo.Tamarisk.eGameState", Pause, Playing, Result, Max);

TAMARISK_REFLECT_CLASS(TamNetDataCenter, "Kvo.Tamarisk.TamNetDataCenter") {
    using T = TamNetDataCenter;
    type.Method("InitVirtualDatas", &T::InitVirtualDatas)
        .Method("InitGameLevel", &T::InitGameLevel, {"gameTime"})
        .Method("StarCount", &T::StarCount, {"remaintime"});
}

}  // namespace Kvo::Tamarisk
