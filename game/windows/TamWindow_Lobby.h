// The lobby window: the way into a level. The in-level window sends the pupil back here
// with a popup open: the stage popup (OpenPopup) or the level popup of a stage
// (OnClickStage_Select).
#pragma once

#include "engine/core/Ref.h"
#include "engine/reflect/ClassBuilder.h"
#include "framework/presentation/KWindow_base.h"

#include <cstdint>

namespace Kvo::Tamarisk {

class TamWindow_Lobby : public KWindow_base {
public:
    struct NPopups {
        Engine::Ref<Engine::Node> Stage;
        Engine::Ref<Engine::Node> Level;
    };
    NPopups Popups;

    static TamWindow_Lobby* Instance();

    // The stage popup, with the given stage ringed.
    void OpenPopup(std::int32_t stage);
    // The level popup of the stage.
    void OnClickStage_Select(std::int32_t stage);
    // Opens the chosen level after the 1 s fade.
    void OnClickLevel_Select(std::int32_t level);
    void CloseAllPopups();

protected:
    void Awake() override;
    void OnEnable() override;

private:
    static inline Engine::Ref<TamWindow_Lobby> s_instance;
    TAMARISK_REFLECT_FRIEND(TamWindow_Lobby);
};

}  // namespace Kvo::Tamarisk
