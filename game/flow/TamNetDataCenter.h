// The game's session state: class-wide fields that every part of the game reads and
// writes directly (main thread only, no locks), and the star rule of a cleared level.
#pragma once

#include "game/flow/TamNetData.h"
#include "game/flow/eGameState.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace Kvo::Tamarisk {

class TamNetDataCenter {
public:
    TamNetDataCenter() = delete;

    // Counted from 1; kept between levels and between visits to the lobby.
    static inline std::int32_t Stage = 1;
    static inline std::int32_t GameLevel = 1;
    // Points and seconds left of the running level; reset by InitGameLevel.
    static inline std::int32_t Score = 0;
    static inline float GameTimer = 0.0f;
    static inline eGameState GameState = eGameState::Pause;

    // Held for the session; no game rule reads these.
    static inline std::int32_t Diamond = 0;
    static inline std::int32_t Diamond_Red = 0;
    static inline std::shared_ptr<TamNetData_GameState> NetGameState = std::make_shared<TamNetData_GameState>();
    static inline std::shared_ptr<TamNetData_User> NetUser = std::make_shared<TamNetData_User>();
    static inline std::vector<std::shared_ptr<TamNetData_Item>> NetItems;

    // Appends one test item; every call appends another.
    static void InitVirtualDatas();
    static void InitGameLevel(float gameTime);
    // 0 to 3 stars for the whole seconds left at a clear.
    static std::int32_t StarCount(std::int32_t remaintime);

private:
    // Seconds a clear must beat, in order, for each star.
    static constexpr std::array<float, 3> s_starThresholds{0.0f, 15.0f, 30.0f};
};

}  // namespace Kvo::Tamarisk
