#include "framework/data/assets/KAsset.h"

#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "engine/resources/Resources.h"
#include "framework/base/KLogger.h"

namespace Kvo {

KAsset::KAsset(eAssetType assetType, std::string assetName)
    : _assetType(assetType), _assetName(std::move(assetName)) {}

void KAsset::ThrowInvalidCast(const char* asked) const {
    throw InvalidCastError("The asset '" + _assetName + "' is not of the kind asked for (" + asked + ")");
}

std::shared_ptr<Engine::Asset> KAsset::LoadFromStore(std::optional<std::type_index> wanted) const {
    Engine::Resources* store = Engine::Resources::Current();
    if (!store) return nullptr;
    // A path the store does not hold is simply none; a file that is there but broken is
    // logged by the store's own line.
    auto type = store->TypeAt(_assetName);
    if (!type) return nullptr;
    if (wanted && store->Holds(*wanted, _assetName)) type = wanted;
    try {
        return store->LoadByType(*type, _assetName);
    } catch (const Engine::ResourceError& e) {
        Engine::Log::Warning(e.what());
        return nullptr;
    }
}

Engine::Task<std::shared_ptr<Engine::Asset>> KAsset::LoadFromStoreAsync(std::optional<std::type_index> wanted) const {
    Engine::Resources* store = Engine::Resources::Current();
    if (!store) co_return nullptr;
    auto type = store->TypeAt(_assetName);
    if (!type) co_return nullptr;
    if (wanted && store->Holds(*wanted, _assetName)) type = wanted;
    std::shared_ptr<Engine::Asset> asset;
    try {
        asset = co_await store->LoadByTypeAsync(*type, _assetName);
    } catch (const Engine::ResourceError& e) {
        Engine::Log::Warning(e.what());
    }
    co_return asset;
}

Engine::Node* KAsset::Instantiate(const Engine::Vector3& pos, const Engine::Quaternion& rot, Engine::Node* parent) {
    if (!_implAsset) return nullptr;
    if (_assetType != eAssetType::EngineResources && _assetType != eAssetType::KBinary) return nullptr;
    // Media (a sound clip) are loaded, never copied into the scene.
    auto prefab = std::dynamic_pointer_cast<Engine::Prefab>(_implAsset);
    if (!prefab) return nullptr;
    Engine::Node* copy = Engine::Instantiate(*prefab, pos, rot, parent);
    if (copy && _assetType == eAssetType::KBinary) copy->SetActive(true);
    return copy;
}

Engine::Task<Engine::Node*> KAsset::InstantiateAsync(const Engine::Vector3& pos, const Engine::Quaternion& rot,
                                                     Engine::Node* parent) {
    if (_assetType != eAssetType::EngineResources && _assetType != eAssetType::KBinary) co_return nullptr;
    try {
        co_return Instantiate(pos, rot, parent);
    } catch (const std::exception& e) {
        KLogger::WriteError("[KAsset][{0}]{1}", _assetName, std::string(e.what()));
    }
    co_return nullptr;
}

Engine::Task<> KAsset::DownloadAllAssets(std::vector<std::string>) { co_return; }

}  // namespace Kvo
