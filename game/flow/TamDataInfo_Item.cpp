#include "game/flow/TamDataInfo_Item.h"

#include "game/flow/eNutrition.h"

namespace Kvo::Tamarisk {

TAMARISK_REFLECT_ENUM(eNutrition, "Kvo.Tamarisk.eNutrition", None, Protin, Crabhy, Vitamin, Fat, Grain, Fruit,
                      Vegetable, Meat_and_fish, Max);

TAMARISK_REFLECT_CLASS(TamDataInfo_Item, "Kvo.Tamarisk.TamDataInfo_Item") {
    using T = TamDataInfo_Item;
    type.Base<KDataInfo>()
        .ClassAttr(KDataInfo::SkipRowAttribute, 0)
        .Field("Key", &T::Key).Attr(KDataInfo::ColumnAttribute, 0)
        .Field("NameKR", &T::NameKR).Attr(KDataInfo::ColumnAttribute, 1)
        .Field("NameEn", &T::NameEn).Attr(KDataInfo::ColumnAttribute, 2)
        .Field("RealImage", &T::RealImage).Attr(KDataInfo::ColumnAttribute, 3)
        .Field("Params", &T::Params).Attr(KDataInfo::ColumnAttribute, 4)
        .Field("Desc", &T::Desc).Attr(KDataInfo::ColumnAttribute, 5);
}

}  // namespace Kvo::Tamarisk
