// Switches the framework's scenes: every KScene below the manager's node is collected
// at creation, and a scene change deactivates the current scene's branch and activates
// the new one, entirely within the caller's call.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/reflect/ReflectFriend.h"
#include "framework/presentation/KScene.h"

#include <functional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

namespace Kvo {

namespace KSceneManagerDetail {
// "TamScene_Lobby" for Kvo::Tamarisk::TamScene_Lobby: the name its scene node bears.
std::string ClassName(const std::type_info& type);
}  // namespace KSceneManagerDetail

class KSceneManager : public Engine::Behaviour {
public:
    using ChangedCallback = std::function<void()>;
    using ProgressCallback = std::function<void(float)>;

    // The manager made last; none once it is destroyed.
    static KSceneManager* Instance();

    // The scenes by the names of their nodes, in order of addition.
    const std::vector<std::pair<std::string, Engine::Ref<KScene>>>& Scenes() const { return _scenes; }
    KScene* StartScene() const { return _startScene.Get(); }
    // For the scene set-up, before the manager's creation.
    void SetStartScene(KScene* scene) { _startScene = scene; }

    KScene* ActiveScene() const { return KScene::Current(); }
    void SetActiveScene(KScene* scene) { KScene::SetCurrent(scene); }

    // True when the scene changed. The task is complete when the call returns; a failing
    // fun_changed faults it. fun_progress and use_fade have no effect.
    Engine::Task<bool> ChangeScene(KScene* scene, ChangedCallback fun_changed = {}, ProgressCallback fun_progress = {},
                                   bool use_fade = false);
    Engine::Task<bool> ChangeScene(std::string_view scene_name, ChangedCallback fun_changed = {},
                                   ProgressCallback fun_progress = {}, bool use_fade = false);
    template <class T>
    Engine::Task<bool> ChangeScene(ChangedCallback fun_changed = {}, ProgressCallback fun_progress = {},
                                   bool use_fade = false) {
        return ChangeScene(std::string_view(KSceneManagerDetail::ClassName(typeid(T))), std::move(fun_changed),
                           std::move(fun_progress), use_fade);
    }

    // Stores the scene under its name; a scene of the same name is replaced in place.
    void AddScene(KScene* scene);
    // Forgets the entry under the scene's name and destroys the scene's node.
    void RemoveScene(KScene* scene);
    KScene* FindScene(std::string_view key) const;
    KScene* GetFirstScene() const;

protected:
    void Awake() override;
    void Start() override;

private:
    static Engine::Ref<KSceneManager> s_instance;
    std::vector<std::pair<std::string, Engine::Ref<KScene>>> _scenes;
    Engine::Ref<KScene> _startScene;

    TAMARISK_REFLECT_FRIEND(KSceneManager);
};

}  // namespace Kvo
