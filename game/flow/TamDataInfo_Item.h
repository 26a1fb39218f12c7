// One row of the item table: what the description popup and the slot list show of a
// findable thing. Read from the sheet "Item" (row 0 is the header) and shipped in the
// binary table block.
#pragma once

#include "framework/data/tables/KDataInfo.h"
#include "framework/data/tables/KDataInfoArray.h"

#include <cstdint>
#include <string>

namespace Kvo::Tamarisk {

class TamDataInfo_Item : public KDataInfo {
public:
    TamDataInfo_Item() = default;
    TamDataInfo_Item(const TamDataInfo_Item&) = default;
    TamDataInfo_Item& operator=(const TamDataInfo_Item&) = default;

    // Stage objects refer to the row by this (their ItemKey).
    std::int32_t Key = 0;
    std::string NameKR;
    // Also the name of the item's drawn icon in the level's icon folder.
    std::string NameEn;
    // The name of the item's photograph in the same folder.
    std::string RealImage;
    // Nutrition values, one per row of the nutrition panel (shown in stage 1 only). An
    // array, not a list: a piece of the cell that is not a number keeps its place as 0.
    KDataInfoArray<float> Params;
    std::string Desc;
};

}  // namespace Kvo::Tamarisk
