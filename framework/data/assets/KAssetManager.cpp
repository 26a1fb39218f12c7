#include "framework/data/assets/KAssetManager.h"

#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"
#include "engine/resources/Resources.h"

namespace Kvo {

namespace {
struct State {
    std::map<std::string, std::shared_ptr<KAsset>> cachingAssets;
    eAssetType defaultAssetType = eAssetType::AddressableAsset;
};
State& Shared() {
    static State state;
    return state;
}
}  // namespace

eAssetType KAssetManager::DefaultAssetType() { return Shared().defaultAssetType; }
void KAssetManager::SetDefaultAssetType(eAssetType type) { Shared().defaultAssetType = type; }

std::shared_ptr<KAsset> KAssetManager::GetAsset(eAssetType assetType, const std::string& assetName, bool caching) {
    auto& cache = Shared().cachingAssets;
    if (caching) {
        if (auto it = cache.find(assetName); it != cache.end()) return it->second;
    }
    auto asset = std::make_shared<KAsset>(assetType, assetName);
    if (caching) cache.emplace(assetName, asset);
    return asset;
}

void KAssetManager::ReleaseAsset(const std::string& assetName) { GetAsset(assetName, false)->Release(); }

void KAssetManager::ReleaseCachingAssets() {
    auto& cache = Shared().cachingAssets;
    for (auto& [name, asset] : cache) asset->Release();
    cache.clear();
    if (auto* store = Engine::Resources::Current()) store->UnloadUnusedAssets();
}

std::size_t KAssetManager::CachedCount() { return Shared().cachingAssets.size(); }

Engine::Node* KAssetManager::Instantiate(eAssetType assetType, const std::string& assetName,
                                         const Engine::Vector3& pos, const Engine::Quaternion& rot,
                                         Engine::Node* parent) {
    if (assetName.empty()) return nullptr;
    auto asset = GetAsset(assetType, assetName, false);
    if (!asset->IsLoaded()) asset->Load<Engine::Prefab>();
    return asset->Instantiate(pos, rot, parent);
}

Engine::Task<Engine::Node*> KAssetManager::InstantiateAsync(eAssetType assetType, std::string assetName,
                                                            Engine::Vector3 pos, Engine::Quaternion rot,
                                                            Engine::Node* parent, bool caching) {
    if (assetName.empty()) co_return nullptr;
    auto asset = GetAsset(assetType, assetName, caching);
    const Engine::Ref<Engine::Node> heldParent(parent);
    if (!asset->IsLoaded()) co_await asset->LoadAsync<Engine::Prefab>();
    if (heldParent.WasSet() && !heldParent) co_return nullptr;
    co_return co_await asset->InstantiateAsync(pos, rot, heldParent.Get());
}

Engine::Task<> KAssetManager::DownloadAllAssets(std::optional<std::vector<std::string>> downloadAssetKeys) {
    if (downloadAssetKeys) co_await KAsset::DownloadAllAssets(std::move(*downloadAssetKeys));
}

void KAssetManager::Reset() {
    Shared().cachingAssets.clear();
    Shared().defaultAssetType = eAssetType::AddressableAsset;
}

TAMARISK_REFLECT_ENUM(eAssetType, "Kvo.eAssetType", AddressableAsset, EngineResources, AssetBundle, KBinary, RawBinary,
                      Text, Json, Xml, Max);

}  // namespace Kvo
