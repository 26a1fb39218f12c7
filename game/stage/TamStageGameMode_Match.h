// Pairs: two objects with the same pair number, picked one after the other. The first pick
// is ringed (O, no time limit); a right second pick shows the Succeed marker and counts the
// pair 1 s later, a wrong one shows the X and clears the choice 1 s later. Names borne by
// one target only are out of the game from the start (found, still shown).
#pragma once

#include "engine/core/Ref.h"
#include "game/stage/TamStageGameMode.h"

#include <cstdint>

namespace Kvo::Tamarisk {

class TamStageGameMode_Match : public TamStageGameMode {
public:
    struct NNormalModeSetting {};
    NNormalModeSetting NormalModeSetting;
    // The highest pair number the hint flashes.
    std::int32_t MatchObjectMaxID = 0;

    static constexpr float OutcomeSeconds = 1.0f;

    eGameMode GameMode() const override { return eGameMode::Match; }
    bool OnObjectSelected(TamStageObject* selectedObject, std::int32_t screenIndex) override;
    std::int32_t HintPairLimit() const override { return MatchObjectMaxID; }

    TamStageObject* CurrentObject() const { return _currentObject.Get(); }
    TamStageObject* NextObject() const { return _nextObject.Get(); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void CompletePair();
    void ResetPair();

    Engine::Ref<TamStageObject> _currentObject;
    Engine::Ref<TamStageObject> _nextObject;
    TAMARISK_REFLECT_FRIEND(TamStageGameMode_Match);
};

}  // namespace Kvo::Tamarisk
