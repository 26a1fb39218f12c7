// The main-game scene: owns the running level. It builds a level from its template by
// stage and level number, freezes and resumes play, restarts a level and moves to the next.
//
// The names PlayLevel and PauseLevel read the other way round from what they do: PlayLevel
// freezes the level, PauseLevel starts or resumes it. Every caller relies on these effects.
#pragma once

#include "engine/core/Ref.h"
#include "engine/reflect/ReflectFriend.h"
#include "framework/presentation/KScene.h"

#include <cstdint>
#include <string>

namespace Kvo {
class KWindow_base;
}

namespace Kvo::Tamarisk {

class ITamGameLevel;
class ITamMainGameWindow;
class TamRoot;

class TamScene_MainGame : public KScene {
public:
    struct NSetting {
        // The in-level window (a TamWindow_MainGame).
        Engine::Ref<KWindow_base> Window_MainGame;
    };
    NSetting Setting;

    static TamScene_MainGame* Instance();
    // "02. Levels/GameLevel03-02" for stage 3, level 2.
    static std::string LevelTemplatePath(std::int32_t stage, std::int32_t level);

    // The running level; null when none runs.
    ITamGameLevel* GetGameLevel() const;
    ITamMainGameWindow* Window_MainGame() const;
    TamRoot* Root() const;

    // Builds and shows the level, frozen. A template that is missing or does not load
    // leaves no level and tells the pupil, with the way back to the lobby.
    void OpenLevel(std::int32_t stage, std::int32_t level);
    // Freezes the running level (state Pause).
    void PlayLevel();
    // Starts or resumes the running level (state Playing).
    void PauseLevel();
    void RestartLevel();
    // The next level of the stage; false past the root's MaxLevelPerStage ("Last Level").
    bool OpenNextLevel();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void DestroyLevel();
    void ReportLevelMissing(const std::string& path);

    Engine::Ref<Engine::Component> _gameLevelRoot;

    static inline Engine::Ref<TamScene_MainGame> s_instance;
    TAMARISK_REFLECT_FRIEND(TamScene_MainGame);
};

}  // namespace Kvo::Tamarisk
