#pragma once
// The game's class-wide session back to a fresh start, for tests and benchmarks that run
// several games in one process. A run without a sign-in is a guest's: nothing is sent.

#include "game/flow/TamNetDataCenter.h"
#include "game/server/NetworkManager.h"

namespace TestSupport {

inline void ResetGameSession() {
    using Kvo::Tamarisk::TamNetDataCenter;
    TamNetDataCenter::Stage = 1;
    TamNetDataCenter::GameLevel = 1;
    TamNetDataCenter::Score = 0;
    TamNetDataCenter::GameTimer = 0;
    TamNetDataCenter::GameState = Kvo::Tamarisk::eGameState::Pause;
    Kvo::Tamarisk::NetworkManager::ResetSession();
    Kvo::Tamarisk::NetworkManager::isGuestLogin = true;
}

}  // namespace TestSupport
