// The root component of every level template: the level's time limit, its screens (screen
// 0 the main one, screen 1 the right one of a two-screen level) and its one game mode.
#pragma once

#include "engine/core/Ref.h"
#include "engine/reflect/ReflectFriend.h"
#include "game/flow/ITamGameLevel.h"
#include "game/flow/TamBaseObject.h"

#include <vector>

namespace Kvo::Tamarisk {

class TamStageGameMode;
class TamStageGameScreen;

class TamStageGameLevel : public TamBaseObject, public ITamGameLevel {
public:
    struct NSetting {
        float GameTime = 90.0f;
    };
    NSetting Setting;

    // The level created last; null once it is destroyed.
    static TamStageGameLevel* Instance();

    // Every screen on the level's node and below it, in hierarchy order.
    std::vector<TamStageGameScreen*> StageGameScreens() const;
    TamStageGameScreen* Screen(std::size_t index) const;
    TamStageGameMode* StageGameMode() const { return _stageGameMode.Get(); }

    float GameTime() const override { return Setting.GameTime; }
    void SetFrozen(bool frozen) override;
    Engine::Node* LevelNode() const override { return GetNode(); }

protected:
    void Awake() override;
    void OnEnable() override;

private:
    std::vector<Engine::Ref<TamStageGameScreen>> _stageGameScreens;
    Engine::Ref<TamStageGameMode> _stageGameMode;

    static inline Engine::Ref<TamStageGameLevel> s_instance;
    TAMARISK_REFLECT_FRIEND(TamStageGameLevel);
};

}  // namespace Kvo::Tamarisk
