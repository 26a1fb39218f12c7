// Search inside props: targets hide in cupboards and boxes the pupil opens by tapping; a
// target in a closed prop cannot be found. The window's props popup shows one icon per
// prop, coloured once the prop has been opened.
#pragma once

#include "game/stage/TamStageGameMode.h"

namespace Kvo::Tamarisk {

class TamStageGameMode_Interactive : public TamStageGameMode {
public:
    struct NNormalModeSetting {};
    NNormalModeSetting NormalModeSetting;

    static constexpr const char* PropsNodeName = "InteractiveObjects";
    static constexpr const char* IconTemplate = "01. Gui/InteractiveObject";
    // The close a find asks of its prop (the prop's own 5 s close already runs).
    static constexpr float CloseAfterFindSeconds = 2.0f;

    eGameMode GameMode() const override { return eGameMode::Interactive; }
    bool OnObjectSelected(TamStageObject* selectedObject, std::int32_t screenIndex) override;

    // The icon holder of the window's props popup, or null.
    static Engine::Node* IconContainer();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Kvo::Tamarisk
