#include "game/flow/TamNetData.h"

namespace Kvo::Tamarisk {

TAMARISK_REFLECT_ENUM(eItemType, "Kvo.Tamarisk.eItemType", Item01, Item02, Item03, Max);

TAMARISK_REFLECT_CLASS(TamNetData, "Kvo.Tamarisk.TamNetData") {
    type.Base<KNetData>();
}

TAMARISK_REFLECT_CLASS(TamNetData_GameState, "Kvo.Tamarisk.TamNetData_GameState") {
    type.Base<TamNetData>();
}

TAMARISK_REFLECT_CLASS(TamNetData_User, "Kvo.Tamarisk.TamNetData_User") {
    using T = TamNetData_User;
    type.Base<TamNetData>().Field("UserID", &T::UserID).Field("Password", &T::Password);
}

TAMARISK_REFLECT_CLASS(TamNetData_Item, "Kvo.Tamarisk.TamNetData_Item") {
    using T = TamNetData_Item;
    type.Base<TamNetData>().Field("ItemID", &T::ItemID).Field("ItemType", &T::ItemType).Field("Count", &T::Count);
}

}  // namespace Kvo::Tamarisk
