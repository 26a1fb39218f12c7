// The tutorial holder: makes the tutorial of the running level's mode (and holds the level
// still while it shows), or the lobby's own tutorial. The tutorials are prefabs.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/ReflectFriend.h"
#include "game/flow/eGameMode.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kvo::Tamarisk {

class TamWindow_StageTutorial : public Engine::Behaviour {
public:
    enum class TutoType : std::int32_t { Normal = 0, Interactive = 1, Patrol = 2, Match = 3, DualScreen = 4, Silhouette = 5, Max = 6 };

    struct NSetting {
        // Tutorial prefab paths by tutorial index, seven: the last one is ColorPalette's.
        std::vector<std::string> Tutorials;
        // The tutorial made last (it stays set after that one is closed).
        Engine::Ref<Engine::Node> CurrentTutorial;
        std::string Lobby_Tutorial;
    };
    NSetting Setting;

    static TamWindow_StageTutorial* Instance();
    // The tutorial index of a game mode (ColorPalette and any unknown mode: 6).
    static std::int32_t TutorialIndex(eGameMode mode);

    // The tutorial of the running level's mode; freezes the level while it shows.
    void SetStageTutorial();
    void LobbyGameTutorial();
    // Lets the running level go on; needs no instance.
    static void DestroyStageTutorial();

protected:
    void Awake() override;

private:
    Engine::Node* MakeTutorial(const std::string& path);
    static inline Engine::Ref<TamWindow_StageTutorial> s_instance;
    TAMARISK_REFLECT_FRIEND(TamWindow_StageTutorial);
};

}  // namespace Kvo::Tamarisk
