#include "game/flow/TamDataInfoManager.h"

#include "framework/base/KLogger.h"
#include "framework/base/InvalidCastError.h"

#include <string>

namespace Kvo::Tamarisk {

TamDataInfoManager* TamDataInfoManager::Instance() {
    return dynamic_cast<TamDataInfoManager*>(KDataInfoManager::Instance());
}

TamDataInfoManager::ItemTable* TamDataInfoManager::ItemDatas() {
    TamDataInfoManager* owner = Instance();
    return owner == nullptr ? nullptr : &owner->_itemData;
}

void TamDataInfoManager::LoadAll(std::span<const std::uint8_t> jsonText) {
    if (KDataInfoManager::Instance() == nullptr) s_loaded = std::make_unique<TamDataInfoManager>();
    KDataInfoManager* owner = KDataInfoManager::Instance();
    owner->Clear();
    owner->ReadAllBinaryDataInfos(jsonText);
}

std::shared_ptr<TamDataInfo_Item> TamDataInfoManager::FindItem(std::int32_t itemKey) {
    if (const ItemTable* items = ItemDatas()) {
        const auto found = items->find(itemKey);
        if (found != items->end()) return found->second;
    }
    KLogger::Write("TamDataInfoManager::FindItem - [ItemKey: {0}] is not Valid !!", itemKey);
    return nullptr;
}

void TamDataInfoManager::Clear() {
    KDataInfoManager::Clear();
    _itemData.clear();
}

void TamDataInfoManager::ImportExcelDatas(const KWorkbook& workBook) {
    for (const std::shared_ptr<TamDataInfo_Item>& item : LoadExcelSheet<TamDataInfo_Item>(workBook, "Item")) {
        if (!_itemData.try_emplace(item->Key, item).second)
            KLogger::WriteError("TamDataInfoManager::ImportExcelDatas - [ItemKey: {0} | ItemName: {1}] !!", item->Key,
                                item->NameKR);
    }
}

void TamDataInfoManager::OnLoad() {
    for (auto& [key, item] : _itemData)
        if (item) item->OnDeserialized();
}

void TamDataInfoManager::CloneDataInfos(KDataInfoManager& src) {
    auto* other = dynamic_cast<TamDataInfoManager*>(&src);
    if (other == nullptr)
        throw InvalidCastError("A TamDataInfoManager cannot take the tables of a " +
                               std::string(Engine::TypeRegistry::Resolve(&src).type->FullName()));
    if (other != this) _itemData = other->_itemData;
}

TAMARISK_REFLECT_CLASS(TamDataInfoManager, "Kvo.Tamarisk.TamDataInfoManager") {
    type.Base<KDataInfoManager>().Field("_itemData", &TamDataInfoManager::_itemData, Engine::eAccess::NonPublic);
}

}  // namespace Kvo::Tamarisk
