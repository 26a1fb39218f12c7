// The game's table owner: the item table, loaded once at start-up from the binary table
// block, and filled from the designers' workbook by the table tools.
#pragma once

#include "engine/resources/Asset.h"
#include "framework/data/tables/KDataInfoManager.h"
#include "game/flow/TamDataInfo_Item.h"

#include <cstdint>
#include <memory>
#include <span>
#include <map>

namespace Kvo::Tamarisk {

class TamDataInfoManager : public KDataInfoManager {
public:
    // Ordered by key, so that a block baked from the same rows is the same bytes everywhere.
    using ItemTable = std::map<std::int32_t, std::shared_ptr<TamDataInfo_Item>>;

    TamDataInfoManager() = default;

    // The current table owner when it is a TamDataInfoManager, else null.
    static TamDataInfoManager* Instance();
    // The current owner's item table; null without one.
    static ItemTable* ItemDatas();

    // Loads the table from the bytes of the binary block: makes the owner when there is
    // none, empties it and reads the block into it. The block's errors reach the caller
    // (see ReadAllBinaryDataInfos).
    static void LoadAll(std::span<const std::uint8_t> jsonText);
    static void LoadAll(const Engine::TextAsset& jsonText) { LoadAll(std::span<const std::uint8_t>(jsonText.Bytes())); }

    // The row of that key; null (and a plain log line) when there is none.
    static std::shared_ptr<TamDataInfo_Item> FindItem(std::int32_t itemKey);

    void Clear() override;
    // The sheet "Item", in sheet order; a repeated key keeps its first row and logs an error.
    void ImportExcelDatas(const KWorkbook& workBook) override;
    void OnLoad() override;
    // Takes src's rows (the records themselves are shared). InvalidCastError when src is
    // not a TamDataInfoManager.
    void CloneDataInfos(KDataInfoManager& src) override;

    const ItemTable& Items() const { return _itemData; }

private:
    TAMARISK_REFLECT_FRIEND(TamDataInfoManager);

    ItemTable _itemData;

    // The owner LoadAll made, kept for the rest of the run.
    static inline std::unique_ptr<TamDataInfoManager> s_loaded;
};

}  // namespace Kvo::Tamarisk
