// The game mode of a level (exactly one per level): what a pick means, what follows a find,
// when the level is cleared and when it is lost by time. The base holds the rules most modes
// share: the timer and the time-out, the plain find, a find's follow-up (slot, score,
// description card 0.8 s later) and the clear check.
#pragma once

#include "engine/reflect/ReflectFriend.h"
#include "game/flow/TamBaseObject.h"
#include "game/flow/eGameMode.h"
#include "game/stage/eColorType.h"

#include <cstdint>

namespace Kvo::Tamarisk {

class TamStageGameLevel;
class TamStageGameScreen;
class TamStageObject;

class TamStageGameMode : public TamBaseObject {
public:
    struct NSetting {};
    NSetting Setting;

    // Seconds from a find to its description card.
    static constexpr float DescriptionDelay = 0.8f;

    virtual eGameMode GameMode() const { return eGameMode::Normal; }

    TamStageGameLevel* StageGameLevel() const;
    TamStageGameScreen* StageGameScreen() const;
    TamStageGameScreen* StageGameScreenRight() const;

    // Every target of the counting screen (screen 1 in DualScreen, else screen 0) found.
    virtual bool CheckGameClear();
    // Counts the timer down by the frame time while playing; true once it falls below 0.
    virtual bool CheckGameOver();
    // A find (true) or nothing; a pick of none, a non-target or a found object changes nothing.
    virtual bool OnObjectSelected(TamStageObject* selectedObject, std::int32_t screenIndex);
    virtual void DoSometingAfterObjectFound(TamStageObject* obj);

    // The hint flashes targets whose pair number is at most this (Match: its highest pair).
    virtual std::int32_t HintPairLimit() const { return 0; }
    // The level is frozen (modeTime 0) or resumed (modeTime the current frame time): for
    // modes with motion of their own (the patrol).
    virtual void OnLevelFrozen(bool /*frozen*/, float /*modeTime*/) {}
    // The palette buttons' colour; only the ColorPalette mode takes it.
    virtual void SetPaletteColor(eColorType /*colorType*/) {}

protected:
    void OnEnable() override;
    void Update() override;

    TAMARISK_REFLECT_FRIEND(TamStageGameMode);
};

}  // namespace Kvo::Tamarisk
