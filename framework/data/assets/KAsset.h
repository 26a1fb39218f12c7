// One named asset of one kind and, once loaded, the object the resource store gave for it.
// It loads itself (at once or across frames) and makes copies of itself when it is a
// template. The object belongs to the resource store; the asset only shares it.
#pragma once

#include "engine/core/Task.h"
#include "engine/math/Math.h"
#include "engine/resources/Asset.h"
#include "engine/resources/Prefab.h"
#include "framework/base/InvalidCastError.h"
#include "framework/core/KEventHandler.h"
#include "framework/core/KEvents.h"
#include "framework/data/assets/eAssetType.h"

#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace Engine {
class Node;
}

namespace Kvo {

class KAsset {
public:
    KAsset(eAssetType assetType, std::string assetName);

    const std::string& AssetName() const { return _assetName; }
    eAssetType AssetType() const { return _assetType; }
    bool IsLoaded() const { return _implAsset != nullptr; }
    // The loaded object, or none.
    const std::shared_ptr<Engine::Asset>& Loaded() const { return _implAsset; }

    // Loads from the resource store (EngineResources only; every load stores its answer,
    // none included). T is an asset class: Engine::Prefab for scene-object templates.
    // An object of another class fails with InvalidCastError after it has been stored.
    // Loading a template (T Prefab, or the general Asset) raises the global event
    // OnSceneObjectAssetLoaded with the result typed as T, none included.
    template <class T>
    std::shared_ptr<T> Load() {
        std::shared_ptr<T> result;
        if (_assetType == eAssetType::EngineResources) {
            _implAsset = LoadFromStore(Wanted<T>());
            result = Convert<T>(_implAsset);
        }
        if constexpr (IsSceneObjectKind<T>) KEventHandler::ExecuteEvent(KEvents::OnSceneObjectAssetLoaded, result);
        return result;
    }

    // As Load, across frames: suspends while the store's request is pending and resumes on
    // the main thread.
    template <class T>
    Engine::Task<std::shared_ptr<T>> LoadAsync() {
        std::shared_ptr<T> result;
        if (_assetType == eAssetType::EngineResources) {
            _implAsset = co_await LoadFromStoreAsync(Wanted<T>());
            result = Convert<T>(_implAsset);
        }
        if constexpr (IsSceneObjectKind<T>) KEventHandler::ExecuteEvent(KEvents::OnSceneObjectAssetLoaded, result);
        co_return result;
    }

    // A copy of the loaded template at a world position and rotation under parent (the top
    // of the scene when none), or none when nothing is loaded or the kind makes no copies.
    // EngineResources copies keep the template's active state; KBinary copies are activated.
    Engine::Node* Instantiate(const Engine::Vector3& pos, const Engine::Quaternion& rot, Engine::Node* parent);
    // The same as a task that never suspends; a failure is logged as "[KAsset][name]message"
    // and gives none.
    Engine::Task<Engine::Node*> InstantiateAsync(const Engine::Vector3& pos, const Engine::Quaternion& rot,
                                                 Engine::Node* parent);

    float GetLoadProgress() const { return 0.0f; }
    bool IsLoadDone() const { return false; }
    // Frees nothing: the resource store decides when an asset goes.
    void Release() {}

    // The addressable content store has no loader here: nothing exists, nothing downloads.
    template <class Key>
    static bool AddressableResourceExists(const Key&) {
        return false;
    }
    static Engine::Task<> DownloadAllAssets(std::vector<std::string> keys);
    static float GetDownloadPercent() { return 0.0f; }

private:
    // Templates are the scene-object kind; asking for the base asset class counts too.
    template <class T>
    static constexpr bool IsSceneObjectKind = std::is_same_v<T, Engine::Prefab> || std::is_same_v<T, Engine::Asset>;

    template <class T>
    std::shared_ptr<T> Convert(const std::shared_ptr<Engine::Asset>& object) const {
        if (!object) return nullptr;
        auto typed = std::dynamic_pointer_cast<T>(object);
        if (!typed) ThrowInvalidCast(typeid(T).name());
        return typed;
    }
    [[noreturn]] void ThrowInvalidCast(const char* asked) const;
    // The kind asked for, so one file that two kinds read (a PNG: a texture or a sprite) is
    // read as the one wanted; none for the base kind, which takes the store's first match.
    template <class T>
    static std::optional<std::type_index> Wanted() {
        if constexpr (std::is_same_v<T, Engine::Asset>) return std::nullopt;
        else return std::type_index(typeid(T));
    }
    std::shared_ptr<Engine::Asset> LoadFromStore(std::optional<std::type_index> wanted = std::nullopt) const;
    Engine::Task<std::shared_ptr<Engine::Asset>> LoadFromStoreAsync(std::optional<std::type_index> wanted = std::nullopt) const;

    eAssetType _assetType;
    std::string _assetName;
    std::shared_ptr<Engine::Asset> _implAsset;
};

}  // namespace Kvo
