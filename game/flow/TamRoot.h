// The entry of the whole game: one component on a node of the first scene. Created, it
// loads the item table, makes the engine's resources the default asset source, sets the
// window template folder and seeds the session; on its first frame it switches to the
// start scene (the lobby).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/ReflectFriend.h"
#include "engine/resources/Asset.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Engine::UI {
class Canvas;
}

namespace Kvo {
class KSceneManager;
class KSoundManager;
}  // namespace Kvo

namespace Kvo::Tamarisk {

class TamScene_Lobby;
class TamScene_MainGame;

class TamRoot : public Engine::Behaviour {
public:
    // References the scene set-up fills in; none is owned.
    struct NManager {
        Engine::Ref<KSceneManager> SceneManager;
        // Held for completeness: game code reaches the sound manager through its Instance.
        Engine::Ref<KSoundManager> SoundManager;
        Engine::Ref<TamScene_Lobby> Scene_Lobby;
        Engine::Ref<TamScene_MainGame> Scene_MainGame;
        // The main interface canvas: the stage screens' markers are placed on it.
        Engine::Ref<Engine::UI::Canvas> MainCanvas;
    };
    struct NGameSetting {
        bool Sound = true;         // kept in the settings; no game rule reads it
        float GameSpeed = 1.0f;    // kept in the settings; no game rule reads it
        std::int32_t MaxLevelPerStage = 5;
        std::string StartScene = "TmScene_Lobby";
        // The baked item table.
        std::shared_ptr<Engine::TextAsset> BinData;
    };

    NManager Manager;
    NGameSetting GameSetting;

    // The one root of the run; set when it is created, never cleared.
    static TamRoot* Instance();

    TamScene_Lobby* Scene_Lobby() const;
    TamScene_MainGame* Scene_MainGame() const;

    // Switches to "TamScene_Lobby" with no callbacks and no fade; complete when it returns.
    void ChangeToLobby();

protected:
    void Awake() override;
    void Start() override;

private:
    void changeStartScene();
    void ChangeScene(const std::string& name);

    static inline Engine::Ref<TamRoot> s_instance;
    TAMARISK_REFLECT_FRIEND(TamRoot);
};

}  // namespace Kvo::Tamarisk
