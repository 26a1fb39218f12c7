#include "framework/presentation/KSceneManager.h"

#include "engine/core/Node.h"
#include "engine/core/RefReflection.h"
#include "engine/reflect/Reflect.h"
#include "framework/base/KLogger.h"
#include "framework/core/KSingleton.h"

#include <algorithm>
#include <exception>

namespace Kvo {

namespace KSceneManagerDetail {
std::string ClassName(const std::type_info& type) { return KSingletonDetail::ClassName(type); }
}  // namespace KSceneManagerDetail

Engine::Ref<KSceneManager> KSceneManager::s_instance;

KSceneManager* KSceneManager::Instance() { return s_instance.Get(); }

void KSceneManager::Awake() {
    s_instance = this;
    Engine::Node* own = GetNode();
    std::vector<Engine::Ref<KScene>> collected;
    for (KScene* scene : own->GetComponentsInChildren<KScene>(true))
        if (scene->GetNode() != own) {
            collected.emplace_back(scene);
            AddScene(scene);
        }
    // Every collected scene, also one whose name a later one took over in the map.
    KScene* start = _startScene.Get();
    for (const auto& ref : collected)
        if (KScene* scene = ref.Get(); scene && scene != start) scene->GetNode()->SetActive(false);
}

void KSceneManager::Start() {
    if (KScene* start = _startScene.Get()) ChangeScene(start).Forget("KSceneManager: changing to the start scene");
}

Engine::Task<bool> KSceneManager::ChangeScene(KScene* scene, ChangedCallback fun_changed, ProgressCallback,
                                              bool) {
    Engine::TaskCompletionSource<bool> result;
    if (!scene) {
        KLogger::WriteError("NULL scene");
        result.SetResult(false);
        return result.GetTask();
    }
    if (scene == KScene::Current()) {
        scene->GetNode()->SetActive(true);
        result.SetResult(false);
        return result.GetTask();
    }
    try {
        if (KScene* current = KScene::Current()) current->GetNode()->SetActive(false);
        KScene::SetCurrent(scene);
        if (!scene->GetNode()->ActiveSelf()) scene->GetNode()->SetActive(true);
        if (fun_changed) fun_changed();
        result.SetResult(true);
    } catch (...) {
        result.SetException(std::current_exception());
    }
    return result.GetTask();
}

Engine::Task<bool> KSceneManager::ChangeScene(std::string_view scene_name, ChangedCallback fun_changed,
                                              ProgressCallback fun_progress, bool use_fade) {
    return ChangeScene(FindScene(scene_name), std::move(fun_changed), std::move(fun_progress), use_fade);
}

void KSceneManager::AddScene(KScene* scene) {
    if (!scene) return;
    const std::string& name = scene->Name();
    auto it = std::find_if(_scenes.begin(), _scenes.end(), [&](const auto& e) { return e.first == name; });
    if (it != _scenes.end()) it->second = scene;
    else _scenes.emplace_back(name, Engine::Ref<KScene>(scene));
}

void KSceneManager::RemoveScene(KScene* scene) {
    if (!scene) return;
    const std::string name = scene->Name();
    std::erase_if(_scenes, [&](const auto& e) { return e.first == name; });
    Engine::Object::Destroy(scene->GetNode());
}

KScene* KSceneManager::FindScene(std::string_view key) const {
    for (const auto& [name, ref] : _scenes)
        if (name == key) return ref.Get();
    return nullptr;
}

KScene* KSceneManager::GetFirstScene() const { return _scenes.empty() ? nullptr : _scenes.front().second.Get(); }

TAMARISK_REFLECT_CLASS(KSceneManager, "Kvo.KSceneManager") {
    using T = KSceneManager;
    type.Base<Engine::Behaviour>().Field("_startScene", &T::_startScene, Engine::eAccess::NonPublic);
}

}  // namespace Kvo
