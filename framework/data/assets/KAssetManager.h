// The framework's one door to run-time content: windows, head-up displays and sound clips
// are named by a path and a kind, loaded (and cached by name when asked), and copied into
// the scene. Class-wide state only; main thread only.
#pragma once

#include "engine/core/Node.h"
#include "engine/core/Task.h"
#include "engine/math/Math.h"
#include "framework/data/assets/KAsset.h"
#include "framework/data/assets/eAssetType.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace Kvo {

class KAssetManager {
public:
    KAssetManager() = delete;

    // The kind used by every call that names none (AddressableAsset until the game root
    // sets EngineResources).
    static eAssetType DefaultAssetType();
    static void SetDefaultAssetType(eAssetType type);

    // With caching, the cached asset of that name whatever its kind, else a new one that
    // joins the cache; without, always a new, unloaded asset.
    static std::shared_ptr<KAsset> GetAsset(eAssetType assetType, const std::string& assetName, bool caching);
    static std::shared_ptr<KAsset> GetAsset(const std::string& assetName, bool caching) {
        return GetAsset(DefaultAssetType(), assetName, caching);
    }

    // Loads again even when the asset is loaded already.
    template <class T>
    static std::shared_ptr<T> Load(eAssetType assetType, const std::string& assetName, bool caching) {
        return GetAsset(assetType, assetName, caching)->Load<T>();
    }
    template <class T>
    static std::shared_ptr<T> Load(const std::string& assetName, bool caching) {
        return Load<T>(DefaultAssetType(), assetName, caching);
    }
    template <class T>
    static Engine::Task<std::shared_ptr<T>> LoadAsync(eAssetType assetType, std::string assetName, bool caching) {
        auto asset = GetAsset(assetType, assetName, caching);
        co_return co_await asset->LoadAsync<T>();
    }
    template <class T>
    static Engine::Task<std::shared_ptr<T>> LoadAsync(std::string assetName, bool caching) {
        return LoadAsync<T>(DefaultAssetType(), std::move(assetName), caching);
    }

    // Leaves the cache as it is; entries go only with ReleaseCachingAssets.
    static void ReleaseAsset(const std::string& assetName);
    // Empties the cache and asks the resource store to drop what nothing holds any more.
    static void ReleaseCachingAssets();
    static std::size_t CachedCount();

    // A copy of the template, never cached (the store is asked on every call); none for an
    // empty name or a path the store does not hold.
    static Engine::Node* Instantiate(eAssetType assetType, const std::string& assetName, const Engine::Vector3& pos,
                                     const Engine::Quaternion& rot, Engine::Node* parent);
    // The component T on the copy's root node, or none (the copy then stays in the scene).
    template <class T>
    static T* Instantiate(eAssetType assetType, const std::string& assetName, const Engine::Vector3& pos,
                          const Engine::Quaternion& rot, Engine::Node* parent) {
        Engine::Node* node = Instantiate(assetType, assetName, pos, rot, parent);
        return node ? node->GetComponent<T>() : nullptr;
    }
    template <class T>
    static T* Instantiate(eAssetType assetType, const std::string& assetName) {
        return Instantiate<T>(assetType, assetName, Origin(), Identity(), nullptr);
    }
    template <class T>
    static T* Instantiate(const std::string& assetName, const Engine::Vector3& pos, const Engine::Quaternion& rot,
                          Engine::Node* parent) {
        return Instantiate<T>(DefaultAssetType(), assetName, pos, rot, parent);
    }
    template <class T>
    static T* Instantiate(const std::string& assetName) {
        return Instantiate<T>(DefaultAssetType(), assetName, Origin(), Identity(), nullptr);
    }

    // Across frames: loads the template first when the asset is not loaded (a cached,
    // loaded template is copied without asking the store again). A parent destroyed while
    // the template loads gives none, with nothing made.
    static Engine::Task<Engine::Node*> InstantiateAsync(eAssetType assetType, std::string assetName,
                                                        Engine::Vector3 pos, Engine::Quaternion rot,
                                                        Engine::Node* parent, bool caching);
    static Engine::Task<Engine::Node*> InstantiateAsync(eAssetType assetType, std::string assetName) {
        return InstantiateAsync(assetType, std::move(assetName), Origin(), Identity(), nullptr, false);
    }
    static Engine::Task<Engine::Node*> InstantiateAsync(std::string assetName, Engine::Vector3 pos,
                                                        Engine::Quaternion rot, Engine::Node* parent, bool caching) {
        return InstantiateAsync(DefaultAssetType(), std::move(assetName), pos, rot, parent, caching);
    }
    static Engine::Task<Engine::Node*> InstantiateAsync(std::string assetName) {
        return InstantiateAsync(DefaultAssetType(), std::move(assetName), Origin(), Identity(), nullptr, false);
    }

    // T is Engine::Node for the copy itself, or a component class for the component on the
    // copy's root node (none when it has none; the copy then stays in the scene).
    template <class T>
    static Engine::Task<T*> InstantiateAsyncT(eAssetType assetType, std::string assetName, Engine::Vector3 pos,
                                              Engine::Quaternion rot, Engine::Node* parent, bool caching) {
        Engine::Node* node = co_await InstantiateAsync(assetType, std::move(assetName), pos, rot, parent, caching);
        if (!node) co_return nullptr;
        if constexpr (std::is_same_v<T, Engine::Node>) co_return node;
        else co_return node->GetComponent<T>();
    }
    template <class T>
    static Engine::Task<T*> InstantiateAsync(eAssetType assetType, std::string assetName, Engine::Vector3 pos,
                                             Engine::Quaternion rot, Engine::Node* parent, bool caching) {
        return InstantiateAsyncT<T>(assetType, std::move(assetName), pos, rot, parent, caching);
    }
    template <class T>
    static Engine::Task<T*> InstantiateAsync(eAssetType assetType, std::string assetName) {
        return InstantiateAsyncT<T>(assetType, std::move(assetName), Origin(), Identity(), nullptr, false);
    }
    template <class T>
    static Engine::Task<T*> InstantiateAsync(std::string assetName, Engine::Vector3 pos, Engine::Quaternion rot,
                                             Engine::Node* parent, bool caching) {
        return InstantiateAsyncT<T>(DefaultAssetType(), std::move(assetName), pos, rot, parent, caching);
    }
    template <class T>
    static Engine::Task<T*> InstantiateAsync(std::string assetName) {
        return InstantiateAsyncT<T>(DefaultAssetType(), std::move(assetName), Origin(), Identity(), nullptr, false);
    }

    // Nothing to download: completes at once (none is a list of nothing).
    static Engine::Task<> DownloadAllAssets(std::optional<std::vector<std::string>> downloadAssetKeys);
    static float GetDownloadPercent() { return 0.0f; }

    // Empties the cache and puts the default kind back, for tests and restarts.
    static void Reset();

private:
    static Engine::Vector3 Origin() { return {0, 0, 0}; }
    static Engine::Quaternion Identity() { return {1, 0, 0, 0}; }
};

}  // namespace Kvo
